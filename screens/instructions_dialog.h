/*
 * Message box that steps through heading and body pairs, rebuilding its text and button states at
 * each turn.
 */
#pragma once

#include <QMessageBox>
#include <QString>

#include <utility>
#include <vector>

class QAbstractButton;
class QPushButton;

namespace rillmint {

// The paged how-to-play dialog.
class InstructionsDialog : public QMessageBox {
    Q_OBJECT

public:
    explicit InstructionsDialog(QWidget *parent = nullptr);

    void update_page();
    void handle_button_click(QAbstractButton *button);

    std::vector<std::pair<QString, QString>> pages;
    // Zero-based and used unchecked by update_page(): keep it from 0 to last_page().
    int current_page = 0;
    QPushButton *next_button = nullptr;
    QPushButton *prev_button = nullptr;
    QPushButton *close_button = nullptr;

private:
    int last_page() const;
};

} // namespace rillmint
