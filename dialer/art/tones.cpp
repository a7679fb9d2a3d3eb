// The twelve key tones: a DTMF pair each, as 8 kHz 8-bit mono WAVE files of
// 3106 bytes (":/sounds/129.wav" for key 1 to ":/sounds/140.wav" for "#").
#include <QtEndian>
#include <cmath>

#include "tarvexart/art.h"

namespace {

constexpr int kRate = 8000;
constexpr int kFileBytes = 3106;
constexpr int kHeaderBytes = 44;
constexpr int kSamples = kFileBytes - kHeaderBytes;

// Rows and columns of the keypad: 1 2 3 / 4 5 6 / 7 8 9 / * 0 #.
constexpr int kRowHz[4] = {697, 770, 852, 941};
constexpr int kColumnHz[3] = {1209, 1336, 1477};

void Put32(QByteArray& b, quint32 v) {
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}
void Put16(QByteArray& b, quint16 v) {
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}

QByteArray Tone(int key) {
    const double low = kRowHz[key / 3], high = kColumnHz[key % 3];
    QByteArray wave;
    wave.append("RIFF", 4);
    Put32(wave, kFileBytes - 8);
    wave.append("WAVEfmt ", 8);
    Put32(wave, 16);
    Put16(wave, 1);  // PCM
    Put16(wave, 1);  // mono
    Put32(wave, kRate);
    Put32(wave, kRate);  // bytes a second
    Put16(wave, 1);      // bytes a sample
    Put16(wave, 8);      // bits a sample
    wave.append("data", 4);
    Put32(wave, kSamples);
    const int fade = kRate / 200;  // 5 ms in and out, so the tone does not click
    for (int i = 0; i < kSamples; ++i) {
        const double t = double(i) / kRate;
        double level = 0.42 * (std::sin(2 * M_PI * low * t) + std::sin(2 * M_PI * high * t));
        const int edge = qMin(i, kSamples - 1 - i);
        if (edge < fade) level *= double(edge) / fade;
        wave.append(char(quint8(qBound(0, int(std::lround(128 + 127 * level)), 255))));
    }
    return wave;
}

struct Tones {
    Tones() {
        for (int key = 0; key < 12; ++key)
            tarvexart::File(QString::number(129 + key) + QStringLiteral(".wav"),
                            [key] { return Tone(key); });
    }
};
const Tones tones;

}  // namespace
