#include "StandardOutput.h"
#include "SwedishTranslations.h"
#include "TForm1.h"
#include "WindowCommandLine.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const WindowCommandLine parsed = parseWindowCommandLine(QApplication::arguments());
    if (!parsed.files)
        return showCommandLineText(parsed.message, parsed.exitStatus);
    installSwedishTranslations(application);
    TForm1 form;
    Form1 = &form;
    application.setWindowIcon(form.windowIcon()); // the task bar's icon too
    form.show();
    // The files are taken once the window is up, as if chosen one by one.
    if (!parsed.files->isEmpty())
        QMetaObject::invokeMethod(
            &form, [&form, files = *parsed.files] { form.OpenFiles(files); }, Qt::QueuedConnection);
    application.exec();
    return 0;
}
