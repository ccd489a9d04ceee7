/*
 * Shows the manager's achievements as a grid of picture, name and description, and lets the player
 * reset them. The constructor builds the fixed parts and leaves the grid empty; showEvent fills it
 * and installs an application-wide event filter, which hideEvent takes away. The Tab key and the
 * reset button both end in confirm_reset, which resets the manager and fills the grid again. The
 * screen keeps no copy of the achievements and does not listen to the manager, so a change made
 * while it is shown appears at the next populate_achievements.
 */
#include "achievements/achievement_screen.h"

#include "achievements/achievement_manager.h"
#include "achievements/json_numbers.h"
#include "screens/picture_loader.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rillmint {

namespace {
using json = nlohmann::ordered_json;

constexpr int kPictureCellPx = 64;
constexpr int kGridSpacingPx = 15;
constexpr int kTitlePointSize = 24;
constexpr int kCountPointSize = 16;
constexpr int kFallbackPointSize = 32;

QFont arial(int point_size, bool bold = false) {
    QFont font(QStringLiteral("Arial"), point_size);
    font.setBold(bold);
    return font;
}

// Shows the entry's picture, or the lock or the trophy where there is none to show.
void show_picture(QLabel *cell, const json &entry, bool unlocked) {
    QPixmap picture;
    if (unlocked) {
        picture = pictures::for_label(QStringLiteral("images/achievements/") +
                                          AchievementManager::text_field(entry, "image"),
                                      QSize(kPictureCellPx, kPictureCellPx), cell->devicePixelRatioF());
    }
    // Null for a locked entry, whose picture is not loaded, and when the loader gives none. Cells
    // are reused, which works both ways because setting a label's text drops its pixmap and the
    // reverse.
    if (picture.isNull()) {
        cell->setFont(arial(kFallbackPointSize));
        cell->setText(unlocked ? AchievementScreen::tr("🏆") : AchievementScreen::tr("🔒"));
    } else {
        cell->setPixmap(picture);
    }
}

// A name or description of the catalogue, translated; one from a hand-edited save file shows as written.
QString shown_text(const json &entry, const char *field) {
    return QCoreApplication::translate(kAchievementContext,
                                       AchievementManager::text_field(entry, field).toUtf8().constData());
}

// The leading space lets the result be appended to the description. Example: progress 12.7 with
// goal 50 gives " (12 / 50)"; an unlocked entry or one without a numeric goal gives an empty text.
QString progress_text(const json &entry, bool unlocked) {
    const auto goal = entry.find("goal");
    if (unlocked || goal == entry.end() || !goal->is_number()) {
        return QString();
    }
    const auto progress = entry.find("progress");
    const QString done =
        progress == entry.end() ? QStringLiteral("0") : json_numbers::whole_number_text(*progress);
    return AchievementScreen::tr(" (%1 / %2)").arg(done, json_numbers::whole_number_text(*goal));
}
} // namespace

AchievementScreen::AchievementScreen(AchievementManager *achievement_manager, QWidget *parent)
    : QWidget(parent), manager(achievement_manager) {
    // Names the screen and its labels only: a rule for every widget would take the buttons' faces (and
    // those of the message boxes the screen opens) away.
    setStyleSheet(
        QStringLiteral("rillmint--AchievementScreen, QLabel { background-color: #2c3e50; color: #ecf0f1; }"));
    auto *layout = new QVBoxLayout(this);

    auto *title = new QLabel(tr("🏆 実績一覧 🏆"), this);
    title->setFont(arial(kTitlePointSize, true));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    achievement_count_label = new QLabel(this);
    achievement_count_label->setFont(arial(kCountPointSize));
    achievement_count_label->setAlignment(Qt::AlignCenter);
    achievement_count_label->setStyleSheet(QStringLiteral("color: #bdc3c7; margin-bottom: 10px;"));
    layout->addWidget(achievement_count_label);

    auto *info =
        new QLabel(tr("この画面で `Tab` キーを押すか、リセットボタンで実績をリセットできます。"), this);
    info->setAlignment(Qt::AlignCenter);
    layout->addWidget(info);

    scroll_area = new QScrollArea(this);
    scroll_area->setWidgetResizable(true);
    scroll_area->setStyleSheet(QStringLiteral("QScrollArea { border: none; }"));
    scroll_widget = new QWidget(scroll_area);
    grid_layout = new QGridLayout(scroll_widget);
    grid_layout->setSpacing(kGridSpacingPx);
    // The layout has to be in place before setWidget, or the widget would not become visible. The
    // scroll area owns the widget from here on.
    scroll_area->setWidget(scroll_widget);
    layout->addWidget(scroll_area);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    auto *back_button = new QPushButton(tr("タイトルへ戻る"), this);
    auto *reset_button = new QPushButton(tr("実績をリセット"), this);
    reset_button->setStyleSheet(QStringLiteral("background-color: #c0392b;"));
    buttons->addWidget(back_button);
    buttons->addWidget(reset_button);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(back_button, &QPushButton::clicked, this, &AchievementScreen::backRequested);
    connect(reset_button, &QPushButton::clicked, this, &AchievementScreen::confirm_reset);
}

// If the screen is destroyed while shown, a hide event sent from the base destructor no longer
// reaches this class's hideEvent, so the filter is removed here too. The application may already
// be gone, hence the test.
AchievementScreen::~AchievementScreen() {
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

void AchievementScreen::populate_achievements() {
    const json &catalogue = manager->achievements;
    int unlocked_count = 0;
    for (const auto &achievement : catalogue.items()) {
        if (AchievementManager::is_unlocked(achievement.value())) {
            unlocked_count += 1;
        }
    }
    achievement_count_label->setText(
        tr("達成状況: %1 / %2").arg(unlocked_count).arg(static_cast<int>(catalogue.size())));

    // The rows are made once and then filled in place: a screen reader may still be reading a row that a
    // rebuild would delete, and Qt 6.4's accessibility cache can crash on a widget deleted while shown
    // (journey_screens walks this screen with accessibility clients attached).
    int row = 0;
    for (const auto &achievement : catalogue.items()) {
        const json &entry = achievement.value();
        const bool unlocked = AchievementManager::is_unlocked(entry);
        // The reference points into a vector that row_at may grow, so it holds only until the next
        // call.
        const Row &cells = row_at(row);

        show_picture(cells.picture, entry, unlocked);
        cells.name->setText(tr("<b>%1</b>").arg(shown_text(entry, "name")));
        cells.name->setStyleSheet(unlocked ? QStringLiteral("color: #f1c40f;")
                                           : QStringLiteral("color: #95a5a6;"));
        cells.desc->setText(shown_text(entry, "desc") + progress_text(entry, unlocked));
        // The empty sheet clears the grey that a reused row kept from when its entry was locked.
        cells.desc->setStyleSheet(unlocked ? QString() : QStringLiteral("color: #7f8c8d;"));
        for (QLabel *cell : {cells.picture, cells.name, cells.desc}) {
            cell->setVisible(true);
        }
        row += 1;
    }
    // Rows beyond the catalogue (none with the built-in one) stay, hidden.
    for (std::size_t spare = static_cast<std::size_t>(row); spare < rows.size(); ++spare) {
        for (QLabel *cell : {rows[spare].picture, rows[spare].name, rows[spare].desc}) {
            cell->setVisible(false);
        }
    }
    grid_layout->setColumnStretch(2, 1);
}

// With 15 rows made, index 14 creates nothing and index 15 adds one. Rows are never removed, so
// the vector index is also the grid row. The labels belong to scroll_widget and Row just points at
// them. The index must not be negative.
const AchievementScreen::Row &AchievementScreen::row_at(int index) {
    while (rows.size() <= static_cast<std::size_t>(index)) {
        const int row = static_cast<int>(rows.size());
        Row cells;
        cells.picture = new QLabel(scroll_widget);
        cells.picture->setStyleSheet(QStringLiteral("background-color: transparent;"));
        cells.picture->setFixedSize(kPictureCellPx, kPictureCellPx);
        cells.picture->setAlignment(Qt::AlignCenter);
        cells.name = new QLabel(scroll_widget);
        cells.desc = new QLabel(scroll_widget);
        cells.desc->setWordWrap(true);
        grid_layout->addWidget(cells.picture, row, 0, Qt::AlignTop);
        grid_layout->addWidget(cells.name, row, 1);
        grid_layout->addWidget(cells.desc, row, 2);
        rows.push_back(cells);
    }
    return rows[static_cast<std::size_t>(index)];
}

// Blocks in a message box where No is the default, so Enter or Escape changes nothing. The list is
// filled again before the second box opens, so it already shows the cleared state behind it.
void AchievementScreen::confirm_reset() {
    const auto answer = QMessageBox::question(
        this, tr("確認"), tr("本当にすべての実績と進捗をリセットしますか？\nこの操作は元に戻せません。"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        return;
    }
    manager->reset_achievements();
    populate_achievements();
    QMessageBox::information(this, tr("完了"), tr("実績をリセットしました。"));
}

// Filling on each showing brings in progress made while the screen was hidden. Installing the same
// filter again does not double it, so repeated show events are harmless.
void AchievementScreen::showEvent(QShowEvent *event) {
    populate_achievements();
    // Focus navigation takes Tab before keyPressEvent of whichever widget has focus, so Tab is caught
    // on its way to this screen, its buttons or the window, for as long as the screen is shown.
    qApp->installEventFilter(this);
    QWidget::showEvent(event);
}

void AchievementScreen::hideEvent(QHideEvent *event) {
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

// Sees events of the whole application. The type is tested first because the cast to QKeyEvent is
// valid only for key events.
bool AchievementScreen::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab &&
        isVisible()) {
        auto *target = qobject_cast<QWidget *>(watched);
        // isAncestorOf stops at window borders, so Tab pressed inside one of the message boxes
        // moves focus there as usual instead of opening another box. Returning true ends delivery,
        // so keyPressEvent does not ask a second time.
        if (target != nullptr && (target == this || isAncestorOf(target) || target == window())) {
            confirm_reset();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AchievementScreen::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Tab) {
        confirm_reset();
        return;
    }
    // The base class leaves other keys unaccepted, so they travel on to the parent widget.
    QWidget::keyPressEvent(event);
}

} // namespace rillmint
