#include "screens/instructions_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>

namespace rillmint {

InstructionsDialog::InstructionsDialog(QWidget *parent) : QMessageBox(parent) {
    setWindowTitle(tr("ゲーム説明"));
    setIcon(QMessageBox::Information);
    setTextFormat(Qt::RichText);

    const QString body = tr("...");
    pages = {
        {tr("【目的】"), body},
        {tr("【基本ルール】"), body},
        {tr("【ショップ】"), body},
        {tr("【ゲームの終わり】"), body},
    };
    current_page = 0;

    next_button = addButton(tr("次へ"), QMessageBox::ActionRole);
    prev_button = addButton(tr("前へ"), QMessageBox::ActionRole);
    close_button = addButton(tr("閉じる"), QMessageBox::RejectRole);

    // A message box closes after a click on any of its buttons, action-role ones included. The paging
    // buttons only turn the page, so their clicks bypass the box's closing handler and are announced
    // through buttonClicked directly.
    if (auto *button_box = findChild<QDialogButtonBox *>()) {
        for (QPushButton *paging : {next_button, prev_button}) {
            disconnect(paging, &QAbstractButton::clicked, button_box, nullptr);
            connect(paging, &QAbstractButton::clicked, this,
                    [this, paging] { Q_EMIT buttonClicked(paging); });
        }
    }

    connect(this, &QMessageBox::buttonClicked, this, &InstructionsDialog::handle_button_click);
    update_page();
}

void InstructionsDialog::update_page() {
    const auto &[heading, body] = pages[static_cast<std::size_t>(current_page)];
    QString shown_body = body;
    shown_body.replace(QStringLiteral("<br>"), QStringLiteral("<br/>"));
    setText(QStringLiteral("<h3>%1</h3>%2").arg(heading, shown_body));
    prev_button->setEnabled(current_page > 0);
    next_button->setText(current_page < last_page() ? tr("次へ") : tr("OK"));
}

void InstructionsDialog::handle_button_click(QAbstractButton *button) {
    if (button == next_button) {
        if (current_page < last_page()) {
            current_page += 1;
            update_page();
        } else {
            accept();
        }
    } else if (button == prev_button && current_page > 0) {
        current_page -= 1;
        update_page();
    }
    // "閉じる" closes the box through its reject role.
}

int InstructionsDialog::last_page() const {
    return static_cast<int>(pages.size()) - 1;
}

} // namespace rillmint
