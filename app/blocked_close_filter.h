#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

class QWidget;

namespace rillmint {

// Lets the window manager's close button end the game while a message box is open. Qt (6.4 and 6.8) drops a
// close request for a window that a modal dialog blocks, so the game would stay open until the player
// answered the box first; this filter takes the request on its way in (X11 only) and closes the main window,
// whose close handling ends every dialog's event loop. Can go when Qt delivers such a request itself: see
// journey_closing ("with the instructions open").
class BlockedCloseFilter : public QAbstractNativeEventFilter {
public:
    // Installs itself on the application when it runs on X11, for as long as it lives.
    explicit BlockedCloseFilter(QWidget *window);
    ~BlockedCloseFilter() override;

    bool nativeEventFilter(const QByteArray &event_type, void *message, qintptr *result) override;

private:
    QWidget *window_;
    quint32 protocols_atom_ = 0;
    quint32 delete_window_atom_ = 0;
    bool installed_ = false;
};

} // namespace rillmint
