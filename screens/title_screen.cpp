#include "screens/title_screen.h"

#include "app/rillmint.h"

#include <QPaintEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace rillmint {

TitleScreenWidget::TitleScreenWidget(Rillmint *main_window_instance, QWidget *parent)
    : QWidget(parent), main_window(main_window_instance) {
    auto *layout = new QVBoxLayout(this);
    auto *start = new QPushButton(QStringLiteral("ゲーム開始"), this);
    layout->addWidget(start);
    connect(start, &QPushButton::clicked, main_window, &Rillmint::start_game);
}

void TitleScreenWidget::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
}

} // namespace rillmint
