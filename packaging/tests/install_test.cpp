// The installed tree: `cmake --install` of this build into a temporary prefix, then what
// a desktop user gets there. The programs' own lookup (tarvexshared/installation.h) is
// run against the installed folders, so tree and programs cannot drift apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tarvexshared/installation.h"

using namespace tarvex;

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload has to be in the
// namespace of QString, which these macros open when Qt is built with one.
QT_BEGIN_NAMESPACE
// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

struct Outcome {
    // Stays -1 unless the program ran to a normal end, so a zero code is proof of success.
    int code = -1;
    QString output;  // stdout and stderr
};

// Runs a program to its end and blocks meanwhile, for at most 50 seconds. The arguments go over as
// a list without a shell, so spaces, quotes and dollar signs in them arrive unchanged. Failing to
// start, running out of time and crashing all give code -1.
Outcome RunProgram(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Outcome run;
    // On a failed start or a timeout the output is replaced by the program's name and Qt's error
    // text, so the assertions that print it still say what happened.
    if (!process.waitForFinished(50000)) {
        run.output = program + ": " + process.errorString();
        return run;
    }
    run.output = QString::fromLocal8Bit(process.readAll());
    // The exit code means nothing after a crash, hence the check of the exit status first.
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// The keys of a desktop entry's [Desktop Entry] group.
QMap<QString, QString> ReadDesktopEntry(const QString& path) {
    QFile file(path);
    QMap<QString, QString> keys;
    // An unreadable file gives an empty map. The callers then get an empty Exec value, and their
    // check of the program's folder fails.
    if (!file.open(QIODevice::ReadOnly)) return keys;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        // Only the first equals sign splits the line, so a value may hold more of them. Lines
        // without one, such as group headers and blank lines, are passed over.
        const int eq = line.indexOf('=');
        if (eq > 0) keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

// The program path of an Exec value: one quoted argument, unescaped as the desktop entry
// rules say (the string type's backslashes first, then the quoting's).
QString ExecProgram(QString exec) {
    // This has to come before the loop below. A file text of "\\$HOME" first becomes "\$HOME", and
    // the loop then drops the remaining backslash and leaves $HOME.
    exec.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    // An unquoted value ends at its first space, and what stands before it is returned as it is.
    if (!exec.startsWith('"') || !exec.endsWith('"')) return exec.section(' ', 0, 0);
    QString path;
    // The bounds leave out the opening and the closing quote.
    for (int i = 1; i + 1 < exec.size(); ++i) {
        // A backslash is skipped and the character after it taken literally, even a quote or
        // another backslash. The second condition keeps the step from running onto the closing
        // quote.
        if (exec[i] == '\\' && i + 2 < exec.size()) ++i;
        path += exec[i];
    }
    // A percent sign is doubled in Exec values because a single one starts a field code, so
    // "100%%" becomes "100%". This is separate from the quoting and is undone after it.
    return path.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// Gives an empty string for a valid entry and the complaint otherwise, so that a comparison with
// QString() prints the reason. Any output counts as a complaint even when the exit code is zero,
// and a missing validator fails the test instead of skipping it.
QString ValidateDesktopEntry(const QString& path) {
    if (QStandardPaths::findExecutable("desktop-file-validate").isEmpty())
        return "desktop-file-validate is missing (scripts/setup installs desktop-file-utils)";
    const Outcome run = RunProgram("desktop-file-validate", {path});
    return run.code == 0 && run.output.trimmed().isEmpty() ? QString() : run.output;
}

// Installs the build once for the whole suite and lets the tests share the tree. They only read
// it; a test that changed it would make the others depend on the order of running.
class InstalledTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_prefix = new QTemporaryDir;
        // The outcome is kept rather than checked here, so that SetUp can report a failed install
        // for each test.
        s_install = RunProgram(CMAKE_COMMAND,
                               {"--install", TARVEX_BUILD_DIR, "--prefix", s_prefix->path()});
    }
    static void TearDownTestSuite() {
        // Deleting the object also removes the installed tree from the disk.
        delete s_prefix;
        s_prefix = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so no test looks at a
    // half-installed tree.
    void SetUp() override { ASSERT_EQ(s_install.code, 0) << s_install.output.toStdString(); }
    // QDir::filePath returns an absolute argument unchanged, so the configured folders must be
    // relative to stay inside the temporary prefix.
    static QString At(const QString& relative) { return QDir(s_prefix->path()).filePath(relative); }
    static QString BinDir() { return At(TARVEX_BINDIR); }

    static QTemporaryDir* s_prefix;
    static Outcome s_install;
};
QTemporaryDir* InstalledTree::s_prefix = nullptr;
Outcome InstalledTree::s_install;

TEST_F(InstalledTree, HoldsBothProgramsAndTheDialersStartNameOnly) {
    // QDir::System makes the list include links whose target is missing, so a broken link shows up
    // as well.
    QStringList names = QDir(BinDir()).entryList(QDir::Files | QDir::System);
    names.sort();
    EXPECT_EQ(names, QStringList({"Calderin", "Calderin!", "Tarvex"}));
    for (const QString& name : names)
        EXPECT_TRUE(QFileInfo(QDir(BinDir()).filePath(name)).isExecutable()) << name.toStdString();
    // The main program starts "Calderin!" in the dialer's folder: the dialer itself, by a
    // link that stays right wherever the tree is.
    const QByteArray start = QFile::encodeName(QDir(BinDir()).filePath("Calderin!"));
    // readlink adds no terminator. The zeroed buffer and the size less one make sure that the text
    // ends.
    char target[256] = {};
    // Eight is the length of "Calderin": the link holds the bare name, with no folder that would
    // go wrong when the tree moves.
    EXPECT_EQ(::readlink(start.constData(), target, sizeof target - 1), 8);
    EXPECT_STREQ(target, "Calderin");
    // Nothing of the tests, the benchmarks or the build tools.
    QDirIterator all(s_prefix->path(), QDir::Files | QDir::System, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString name = QFileInfo(all.next()).fileName();
        EXPECT_FALSE(name.contains("_test") || name.contains("bench") || name == "tariffc" ||
                     name == "carriersc" || name == "textcheck")
            << name.toStdString();
    }
}

TEST_F(InstalledTree, ProgramsFindTheirLibrariesThroughTheirRunPath) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With this variable set, the loader could find the libraries elsewhere and hide a wrong run
    // path.
    environment.remove("LD_LIBRARY_PATH");
    // The folders are compared as text below, so the path is cleaned of doubled slashes and dots
    // first.
    const QString libDir = QDir::cleanPath(At(TARVEX_LIBDIR));
    for (const QString& program : QStringList{"Tarvex", "Calderin"}) {
        const Outcome ldd = RunProgram("ldd", {QDir(BinDir()).filePath(program)}, environment);
        ASSERT_EQ(ldd.code, 0) << ldd.output.toStdString();
        EXPECT_FALSE(ldd.output.contains("not found")) << ldd.output.toStdString();
        // A library resolved from the build tree would work on this machine only and hide a fault
        // in the installed tree.
        EXPECT_FALSE(ldd.output.contains(TARVEX_BUILD_DIR)) << ldd.output.toStdString();
        // Each library of this project comes from the tree (the main program needs all).
        const QRegularExpression line("(libGrendal|libPomelor|libBrix|libTorvik)\\S* => (\\S+)");
        QStringList found;
        for (auto it = line.globalMatch(ldd.output); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            found << match.captured(1);
            // The second capture is the path after the arrow. It ends at the first space, before
            // the load address that ldd prints.
            EXPECT_EQ(QFileInfo(match.captured(2)).absolutePath(), libDir)
                << match.captured(0).toStdString();
        }
        // The dialer is held only to the right folder for those libraries it does link.
        if (program == "Tarvex") {
            EXPECT_EQ(found.size(), 4) << ldd.output.toStdString();
        }
    }
}

TEST_F(InstalledTree, ProgramsFindTheirDataFilesAndMachineValues) {
    // What the programs' own lookup finds from the installed folder of the programs.
    for (const QString& name : QStringList{"Vessany.txt", "Calderin!.html"}) {
        const QString found = installation::DataFilePath(name, BinDir());
        EXPECT_EQ(found, QDir::cleanPath(At(TARVEX_DATADIR "/") + name));
        // The installed copy is compared byte for byte with the one in the build's bin folder, so
        // a stale or altered file fails.
        QFile installed(found), built(QStringLiteral(TARVEX_BUILD_DIR "/bin/") + name);
        ASSERT_TRUE(installed.open(QIODevice::ReadOnly) && built.open(QIODevice::ReadOnly))
            << name.toStdString();
        EXPECT_EQ(installed.readAll(), built.readAll()) << name.toStdString();
    }
    const QString config = installation::ConfigFolder(BinDir());
    EXPECT_EQ(config, QDir::cleanPath(At(TARVEX_CONFDIR)));
    // One folder answers for all three keys, since both programs are installed side by side.
    for (const QString& folder : QStringList{"Calderin!", "Fennick!", "Tarvex!Ovra"})
        EXPECT_EQ(installation::ReadConfigValue(config, "", folder), BinDir())
            << folder.toStdString();
    EXPECT_EQ(installation::ReadConfigValue(config, "Tarvex!Ovra", "Settings/Web Site"),
              QStringLiteral(TARVEX_WEB_SITE));
    EXPECT_EQ(installation::ReadConfigValue(config, "Tarvex!Ovra", "Settings/Update Page"),
              QStringLiteral(TARVEX_UPDATE_PAGE));
    EXPECT_EQ(installation::ReadConfigValue(config, "Calderin!", "Settings/Web Site"),
              QStringLiteral(TARVEX_WEB_SITE));
}

TEST_F(InstalledTree, DesktopEntriesStartTheInstalledProgramsWithTheirIcons) {
    const QDir applications(At(TARVEX_DATAROOTDIR "/applications"));
    const QStringList entries = applications.entryList({"*.desktop"}, QDir::Files);
    ASSERT_EQ(entries.size(), 2);
    QStringList programs;
    for (const QString& entry : entries) {
        const QString path = applications.filePath(entry);
        EXPECT_EQ(ValidateDesktopEntry(path), QString()) << entry.toStdString();
        const QMap<QString, QString> keys = ReadDesktopEntry(path);
        const QString program = ExecProgram(keys.value("Exec"));
        // A bare program name would resolve against the current folder and fail here, so the entry
        // has to carry the full path.
        EXPECT_EQ(QFileInfo(program).absolutePath(), BinDir()) << entry.toStdString();
        EXPECT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
        programs << QFileInfo(program).fileName();
        // The icon in the theme's folders, a PNG as large as its folder says.
        const QString icon = keys.value("Icon");
        int sizes = 0;
        // Without an Icon key the filter would be just ".png", and the count below would stay too
        // low.
        QDirIterator png(At(TARVEX_DATAROOTDIR "/icons/hicolor"), {icon + ".png"}, QDir::Files,
                         QDirIterator::Subdirectories);
        while (png.hasNext()) {
            const QString file = png.next();
            // For ".../48x48/apps/name.png" the parent is "apps" and the folder above it, "48x48",
            // states the size. A file outside an apps folder gets an empty string, which no image
            // size can equal.
            const QString folder = QFileInfo(file).dir().dirName() == "apps"
                                       ? QFileInfo(QFileInfo(file).absolutePath()).dir().dirName()
                                       : QString();
            const QImage image(file);
            // An image that cannot be read has no width or height and gives "0x0", so a damaged
            // file fails as well.
            EXPECT_EQ(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()), folder)
                << file.toStdString();
            ++sizes;
        }
        // Also catches the case where no icon was found and the loop checked nothing.
        EXPECT_GE(sizes, 2) << icon.toStdString();
    }
    programs.sort();
    // Together with the count of two, this shows that each program has an entry of its own.
    EXPECT_EQ(programs, QStringList({"Calderin", "Tarvex"}));
}

// The step that writes the desktop entries and the machine-wide values, alone, with a
// staging folder, a prefix and a web address that need quoting.
TEST(InstallFiles, QuoteOddPrefixesAndAddressesAndHonourDestdir) {
    QTemporaryDir stage, work;
    // Each odd character tests a rule of the Exec value: the space and the quotes need quoting,
    // the dollar sign a backslash, and the percent sign doubling.
    const QString prefix = QStringLiteral("/opt/Halvorix $HOME \"x\" 100%");
    const QString web = QStringLiteral("https://www.halvorix.example/a,b");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DESTDIR is the staging folder put in front of the prefix when files are written; it must not
    // appear inside the files.
    environment.insert("DESTDIR", stage.path());
    // CMake takes the -D definitions for a script only when they stand before -P, so new ones
    // belong ahead of it.
    const Outcome run =
        RunProgram(CMAKE_COMMAND,
                   {"-DCMAKE_INSTALL_PREFIX=" + prefix, "-DTARVEX_SOURCE=" TARVEX_PACKAGING_DIR,
                    "-DTARVEX_WORK=" + work.path(), "-DTARVEX_BINDIR=bin",
                    "-DTARVEX_DATAROOTDIR=share", "-DTARVEX_CONFDIR=etc/xdg",
                    "-DTARVEX_DESKTOP_IDS=example.halvorix.TarvexOvra;example.halvorix.Calderin",
                    "-DTARVEX_WEB_SITE=" + web, "-DTARVEX_UPDATE_PAGE=rates/update page.html", "-P",
                    TARVEX_PACKAGING_DIR "/installfiles.cmake"},
                   environment);
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    // The prefix begins with a slash, so plain joining gives the staged path.
    const QString staged = stage.path() + prefix;
    const QString config = staged + "/etc/xdg";
    // The file is read from the staged tree, but the value must name the final prefix without the
    // staging folder.
    EXPECT_EQ(installation::ReadConfigValue(config, "", "Calderin!"), prefix + "/bin");
    EXPECT_EQ(installation::ReadConfigValue(config, "Tarvex!Ovra", "Settings/Web Site"), web);
    EXPECT_EQ(installation::ReadConfigValue(config, "Tarvex!Ovra", "Settings/Update Page"),
              QString("rates/update page.html"));
    EXPECT_EQ(installation::ReadConfigValue(config, "Calderin!", "Settings/Web Site"), web);
    for (const QString& id :
         QStringList{"example.halvorix.TarvexOvra", "example.halvorix.Calderin"}) {
        const QString entry = staged + "/share/applications/" + id + ".desktop";
        EXPECT_EQ(ValidateDesktopEntry(entry), QString()) << id.toStdString();
        const QString program = ExecProgram(ReadDesktopEntry(entry).value("Exec"));
        // Only the path is compared: the script alone installs no programs, so there is nothing to
        // run at that prefix.
        EXPECT_EQ(QFileInfo(program).absolutePath(), prefix + "/bin") << program.toStdString();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Created before the tests and alive until they end, for the Qt classes they use. Qt keeps a
    // reference to argc, which lasts as long as main does.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
