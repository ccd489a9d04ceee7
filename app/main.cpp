#include "app/rillmint.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    rillmint::Rillmint window;
    window.show();
    return app.exec();
}
