#include "screens/game_accessibility.h"

#include "screens/reel_grid.h"
#include "screens/shop_item_widget.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QGridLayout>
#include <QScrollBar>

namespace rillmint {

namespace {

// The tile's picture and labels are parts of its look, not objects of their own: a screen reader meets
// one button that says everything.
class ShopItemAccessible : public QAccessibleWidget {
public:
    explicit ShopItemAccessible(ShopItemWidget *tile) : QAccessibleWidget(tile, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return tile()->accessible_name();
        case QAccessible::Description:
            return tile()->accessible_description();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = tile()->is_selected();
        return state;
    }

    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action_name) override {
        if (action_name == pressAction()) {
            tile()->press();
        } else {
            QAccessibleWidget::doAction(action_name);
        }
    }

private:
    ShopItemWidget *tile() const { return static_cast<ShopItemWidget *>(widget()); }
};

class ReelCellAccessible : public QAccessibleWidget {
public:
    explicit ReelCellAccessible(ReelCell *cell) : QAccessibleWidget(cell, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name:
            return cell()->is_winning() ? ReelCell::tr("%1、当たり").arg(cell()->text()) : cell()->text();
        case QAccessible::Description:
            return place();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

private:
    ReelCell *cell() const { return static_cast<ReelCell *>(widget()); }

    // "{row}行{column}列", counted from 1 at the top left.
    QString place() const {
        const QWidget *grid_widget = cell()->parentWidget();
        auto *grid = grid_widget != nullptr ? qobject_cast<QGridLayout *>(grid_widget->layout()) : nullptr;
        const int index = grid != nullptr ? grid->indexOf(cell()) : -1;
        if (index < 0) {
            return QString();
        }
        int row = 0;
        int column = 0;
        int row_span = 0;
        int column_span = 0;
        grid->getItemPosition(index, &row, &column, &row_span, &column_span);
        return ReelCell::tr("%1行%2列").arg(row + 1).arg(column + 1);
    }
};

// A scroll area tells its viewport and whichever scroll bars and corner show, as Qt's own does; but Qt's
// child(index) (6.4 and 6.8) reads its list without checking the index. A screen reader asks for children by
// indices that it counted a moment earlier, and a scroll bar hidden in between (the screen being left) put
// the index past the end: the game crashed. Shown by the ScrollAreaAccessible cases of test_keyboard;
// it can go once Qt's QAccessibleAbstractScrollArea::child checks its index (those cases then pass with
// this class taken out of the factory).
class ScrollAreaAccessible : public QAccessibleWidget {
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea *area) : QAccessibleWidget(area, QAccessible::Client) {}

    bool isValid() const override { return QAccessibleWidget::isValid() && area()->viewport() != nullptr; }

    int childCount() const override { return static_cast<int>(children().size()); }

    QAccessibleInterface *child(int index) const override {
        const QWidgetList shown = children();
        if (index < 0 || index >= shown.size()) {
            return nullptr;
        }
        return QAccessible::queryAccessibleInterface(shown.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override {
        if (child == nullptr) {
            return -1;
        }
        return static_cast<int>(children().indexOf(qobject_cast<QWidget *>(child->object())));
    }

    QAccessibleInterface *childAt(int x, int y) const override {
        if (!area()->isVisible()) {
            return nullptr;
        }
        for (QWidget *shown : children()) {
            if (QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size()).contains(x, y)) {
                return QAccessible::queryAccessibleInterface(shown);
            }
        }
        return nullptr;
    }

private:
    QAbstractScrollArea *area() const { return static_cast<QAbstractScrollArea *>(widget()); }

    QWidgetList children() const {
        QWidgetList shown;
        if (QWidget *viewport = area()->viewport()) {
            shown.append(viewport);
        }
        // Each scroll bar is told through the container that holds it.
        for (QScrollBar *bar : {area()->horizontalScrollBar(), area()->verticalScrollBar()}) {
            if (bar != nullptr && bar->isVisible() && bar->parentWidget() != nullptr) {
                shown.append(bar->parentWidget());
            }
        }
        if (QWidget *corner = area()->cornerWidget(); corner != nullptr && corner->isVisible()) {
            shown.append(corner);
        }
        return shown;
    }
};

QAccessibleInterface *game_accessible(const QString &class_name, QObject *object) {
    // Factories installed later are asked first, so these come before Qt's own for the same class names.
    if (class_name == QLatin1String("QScrollArea") || class_name == QLatin1String("QAbstractScrollArea")) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(object)) {
            return new ScrollAreaAccessible(area);
        }
    }
    if (class_name == QLatin1String(ShopItemWidget::staticMetaObject.className())) {
        if (auto *tile = qobject_cast<ShopItemWidget *>(object)) {
            return new ShopItemAccessible(tile);
        }
    }
    if (class_name == QLatin1String(ReelCell::staticMetaObject.className())) {
        if (auto *cell = qobject_cast<ReelCell *>(object)) {
            return new ReelCellAccessible(cell);
        }
    }
    return nullptr;
}

} // namespace

void install_game_accessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(game_accessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace rillmint
