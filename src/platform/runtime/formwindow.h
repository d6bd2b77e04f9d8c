// The top-level Qt window of a form: passes the window system's events (close box, resize,
// move, hide, state change, activation, keys and mouse on the form itself) to its Form.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace rt {

class Form;

class FormWindow : public QWidget {
    Q_OBJECT

public:
    explicit FormWindow(Form& form);
    QWidget* client() const { return client_; }
    bool reshowing = false;       // flags are being changed: the hide is not the form's
    bool settingState = false;    // the run time is changing the window state itself
    // The form's Picture, drawn over its BackColor at the client's top-left, unscaled.
    void setClientPicture(const QPixmap& picture);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void mouse(QMouseEvent* event, bool down);
    Form& form_;
    QPixmap clientPicture_; // before client_, which paints it
    QWidget* client_;
    bool pressed_ = false;
};

} // namespace rt
