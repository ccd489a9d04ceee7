#include "screens/instructions_dialog.h"

#include <QPushButton>

namespace rillmint {

InstructionsDialog::InstructionsDialog(QWidget *parent) : QMessageBox(parent) {
    setWindowTitle(QStringLiteral("ゲーム説明"));
    close_button = addButton(QStringLiteral("閉じる"), QMessageBox::RejectRole);
}

void InstructionsDialog::update_page() {}
void InstructionsDialog::handle_button_click(QAbstractButton *) {}

} // namespace rillmint
