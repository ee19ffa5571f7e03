#pragma once
// Answers every message box shown while it lives, pressing OK (or the first
// button), and keeps what each box showed.
#include "ui/message_box.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>

#include <vector>

struct ShownBox {
    QString title;
    QString text;
    QString informativeText;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

class MessageBoxRecorder {
public:
    MessageBoxRecorder()
        : hook_([this](QMessageBox& box) -> QAbstractButton* {
              boxes.push_back(
                  {box.windowTitle(), box.text(), box.informativeText(), box.icon(), box.standardButtons()});
              if (QAbstractButton* ok = box.button(QMessageBox::Ok))
                  return ok;
              return box.buttons().value(0);
          })
    {
    }

    std::vector<ShownBox> boxes;

private:
    ui::ScopedMessageBoxHook hook_;
};
