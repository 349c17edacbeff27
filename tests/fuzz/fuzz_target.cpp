// One libFuzzer program per target of FuzzTargets.h: the build compiles this
// file once per target with FUZZ_TARGET naming it (fuzz::hive, ...).
#include "tests/fuzz/FuzzTargets.h"

#include <QApplication>
#include <cstdlib>

#ifndef FUZZ_TARGET
#error "FUZZ_TARGET names the target function"
#endif

// The print surface keeps the metrics of every font it met for the life of
// the process (freed at exit they would outlive the application's fonts),
// and fontconfig keeps its font sets until the process ends: neither is a
// leak of an input.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:fontInfo\nleak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TAVRIN_UNATTENDED", "1");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FUZZ_TARGET(data, size))
        std::abort();   // a property of the target was broken: libFuzzer keeps the input
    return 0;
}
