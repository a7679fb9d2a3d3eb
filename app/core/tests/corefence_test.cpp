// The fence of the core in its sources: no file under app/core includes a header of Qt
// Gui or Qt Widgets (the configuration checks the links; this checks what is written).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, '|');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// The headers of the window modules: every file name of their include folders, and the
// folders' own names (<QtGui>, <QtGui/QColor>).
struct WindowHeaders {
    std::set<std::string> names;
    std::set<std::string> modules;

    explicit WindowHeaders(const std::vector<std::string>& dirs) {
        for (const std::string& dir : dirs) {
            modules.insert(fs::path(dir).filename().string());
            for (const fs::directory_entry& entry : fs::directory_iterator(dir))
                names.insert(entry.path().filename().string());
        }
    }
    bool Has(const std::string& include) const {
        const std::string::size_type slash = include.find('/');
        if (slash == std::string::npos) return names.count(include) || modules.count(include);
        return modules.count(include.substr(0, slash)) > 0;
    }
};

// "file:line: <include>" of every include of a window header under root.
std::vector<std::string> WindowIncludes(const fs::path& root, const WindowHeaders& headers) {
    static const std::regex include(R"re(^\s*#\s*include\s*[<"]([^>"]+)[>"])re");
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream file(entry.path());
        int number = 0;
        for (std::string line; std::getline(file, line);) {
            ++number;
            std::smatch match;
            if (std::regex_search(line, match, include) && headers.Has(match[1].str()))
                found.push_back(entry.path().string() + ":" + std::to_string(number) + ": <" +
                                match[1].str() + ">");
        }
    }
    return found;
}

TEST(CoreFence, NoQtGuiOrWidgetsHeaderUnderTheCore) {
    const WindowHeaders headers(Split(TARVEX_QT_WINDOW_DIRS));
    // The check knows the window headers it is to refuse.
    ASSERT_TRUE(headers.Has("QPainter"));
    ASSERT_TRUE(headers.Has("QWidget"));
    ASSERT_TRUE(headers.Has("QtGui/QColor"));
    ASSERT_TRUE(headers.Has("QtWidgets"));
    ASSERT_FALSE(headers.Has("QString"));
    ASSERT_FALSE(headers.Has("tarvexcore/callrows.h"));

    std::string found;
    for (const std::string& include : WindowIncludes(TARVEX_CORE_DIR, headers))
        found += include + "\n";
    EXPECT_TRUE(found.empty()) << "the core includes window headers:\n" << found;
}

}  // namespace
