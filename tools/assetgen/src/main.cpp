// Rillmint asset generator.
//
//   assetgen [--images-only | --sounds-only] [--keep-wav DIR] OUTPUT_ROOT
//
// Writes OUTPUT_ROOT/images/... and OUTPUT_ROOT/ZOLsBGM/... . Everything is painted or synthesized
// here from fixed seeds, so a second run reproduces the same files byte for byte.
#include "assets.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    bool images = true, sounds = true;
    QString root, wavDir;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--images-only") {
            sounds = false;
        } else if (args[i] == "--sounds-only") {
            images = false;
        } else if (args[i] == "--keep-wav" && i + 1 < args.size()) {
            wavDir = QDir(args[++i]).absolutePath();
        } else if (!args[i].startsWith("--") && root.isEmpty()) {
            root = QDir(args[i]).absolutePath();
        } else {
            root.clear();
            break;
        }
    }
    if (root.isEmpty()) {
        std::fprintf(stderr, "usage: assetgen [--images-only | --sounds-only] [--keep-wav DIR] OUTPUT_ROOT\n");
        return 2;
    }
    QDir::setCurrent(root);
    if (images) {
        makePictures(root);
        makeIcons(root);
    }
    if (sounds)
        makeSounds(root, wavDir);
    return 0;
}
