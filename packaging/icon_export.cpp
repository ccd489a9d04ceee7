// Writes each image of the game's ICO icon as a PNG named by its size, for the desktop's icon theme.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "usage: rillmint-icon-export ICON.ico OUTPUT_DIR\n";
        return 2;
    }
    QImageReader reader(arguments[1]);
    QDir output(arguments[2]);
    if (!output.mkpath(QStringLiteral("."))) {
        return 1;
    }
    int written = 0;
    do {
        const QImage image = reader.read();
        if (image.isNull()) {
            break;
        }
        if (!image.save(output.filePath(QStringLiteral("%1.png").arg(image.width())))) {
            return 1;
        }
        written += 1;
    } while (reader.jumpToNextImage());
    if (written == 0) {
        QTextStream(stderr) << "rillmint-icon-export: no image in " << arguments[1] << "\n";
        return 1;
    }
    return 0;
}
