// window_loads: draws a window as the program's windows draw (the interface font, the
// fixed-pitch label font of the graphics windows and the system's fixed font) and prints
// every file the process then has mapped, one a line: the libraries, the Qt plugins and the
// font files a window needs at run time. Exits 1 when the label font does not come out
// fixed pitch or no font file was read.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "platform/qt/fontconv.h"

namespace {

// The label font of a new graphics window: a fixed-pitch face that this machine may lack.
LOGFONT LabelFont() {
    LOGFONT font;
    font.lfHeight = -12;
    font.lfWeight = 400;
    font.lfPitchAndFamily = 0x31;  // fixed pitch, modern family
    std::strcpy(font.lfFaceName, "Terminal");
    return font;
}

bool FixedPitch(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QLatin1Char('W'));
    for (const char c : {'i', 'm', '0', '.', ' '})
        if (metrics.horizontalAdvance(QLatin1Char(c)) != width) return false;
    return true;
}

std::set<std::string> MappedFiles() {
    std::set<std::string> files;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const auto slash = line.find('/');
        if (slash != std::string::npos) files.insert(line.substr(slash));
    }
    return files;
}

bool IsFontFile(const std::string& path) {
    for (const char* ext : {".ttf", ".otf", ".ttc", ".pfb", ".pcf", ".pcf.gz"})
        if (path.size() > std::strlen(ext) && path.ends_with(ext)) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QLabel label("Output Graphics: 65 dB");
    label.grab();
    const QFont labelFont = AfxFontFromLogFont(LabelFont());
    QImage image(200, 40, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setFont(labelFont);
        painter.drawText(2, 16, "65.0 DNL");
        painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        painter.drawText(2, 34, "CASE1 SCEN1");
    }
    int fonts = 0;
    for (const std::string& file : MappedFiles()) {
        std::printf("%s\n", file.c_str());
        fonts += IsFontFile(file);
    }
    if (fonts == 0) {
        std::fprintf(stderr, "window_loads: no font file was read\n");
        return 1;
    }
    if (!FixedPitch(labelFont)) {
        std::fprintf(stderr, "window_loads: the label font (%s) is not fixed pitch\n",
                     qPrintable(QFontInfo(labelFont).family()));
        return 1;
    }
    return 0;
}
