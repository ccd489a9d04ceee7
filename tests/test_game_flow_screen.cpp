// Placeholder: filled in by the conversion of the rules' tests (this branch only).
#include "tests/support/test_main.h"

#include <QObject>

class Placeholder : public QObject {
    Q_OBJECT
};

RILLMINT_TEST_MAIN(Placeholder)
#include "test_game_flow_screen.moc"
