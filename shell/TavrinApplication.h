#pragma once
// The program's application object. An error that nobody handled inside an
// event handler (a damaged settings hive met while a window saves its
// placement, say) must not tear the program down: it is shown in the
// application-error box and the event loop goes on.

#include <QApplication>

class TavrinApplication : public QApplication {
public:
    TavrinApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
