#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/TForm1.h"
#include "app/about.h"
#include "app/icons.h"

namespace {
bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}
}  // namespace

int main(int argc, char** argv)
{
    if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
        std::fputs("wMorvane needs a graphical desktop, and no display was found.\n", stderr);
        return 1;
    }

    QApplication app(argc, argv);
    // The task bar text. Set before the first window exists: the window class is taken from it.
    QCoreApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setWindowIcon(icons::ProgramIcon());

    TForm1 form;
    // Created hidden right after the main window; it lives as long as the window does.
    auto* about = new TAboutBox(&form);
    about->setObjectName(QStringLiteral("AboutBox"));
    about->SetDataFolder(form.ProgramDir);
    form.AboutBox = about;

    form.show();
    return app.exec();
}
