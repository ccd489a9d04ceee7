#pragma once

#include "app/process_end.h"

#include <QApplication>
#include <QTest>

// QTEST_MAIN, ending the process as the game does (see end_process): the application and the test
// object are gone before it ends, so every test and every leak check has run.
#define RILLMINT_TEST_MAIN(TestObject)                                                                       \
    int main(int argc, char *argv[]) {                                                                       \
        int status = 0;                                                                                      \
        {                                                                                                    \
            QApplication app(argc, argv);                                                                    \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                                         \
            TestObject tc;                                                                                   \
            QTEST_SET_MAIN_SOURCE_PATH                                                                       \
            status = QTest::qExec(&tc, argc, argv);                                                          \
        }                                                                                                    \
        rillmint::end_process(status);                                                                       \
    }
