#pragma once
// For fuzz targets that lay out or paint text: fonts need a GUI
// application. Call from LLVMFuzzerInitialize. The application is never
// destroyed: Qt's font cache is gone before static objects are.

#include <QGuiApplication>

inline void startOffscreenGuiApplication(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* const app = new QGuiApplication(*argc, *argv);
    Q_UNUSED(app);
}
