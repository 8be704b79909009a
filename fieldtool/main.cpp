/*
 * Starts the program in stages: command-line options, then the access prompt, then the main
 * window. Options are handled before the application object exists and end the process with their
 * own exit code. The window and its data module are created only once the prompt reports Accepted;
 * a VelmoraError while building them is shown and ends the program with 1.
 */
#include "AccessCodeCommand.h"
#include "TForm1.h"
#include "TForm2.h"

#include <framework/data/TDMObj.h>

#include <platform/core/VelmoraError.h>
#include <platform/windows/Application.h>
#include <platform/windows/DialogService.h>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    static const char usage[] = "用法：Dictseed [--set-access-code]\n";
    if (argc == 2 && std::strcmp(argv[1], "--set-access-code") == 0)
        return AccessCodeCommand::run(stdin, stderr);
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc > 1) {
        // A known option gets here only with something after it, so argv[2] exists: "--help x"
        // reports x as superfluous.
        const bool known = std::strcmp(argv[1], "--set-access-code") == 0 || std::strcmp(argv[1], "--help") == 0
            || std::strcmp(argv[1], "-h") == 0;
        if (known)
            std::fprintf(stderr, "Dictseed：多余的参数 %s\n", argv[2]);
        else
            std::fprintf(stderr, "Dictseed：未知的选项 %s\n", argv[1]);
        std::fputs(usage, stderr);
        return 2;
    }

    Vel::Application app(argc, argv);
    Vel::DialogService::setProgramTitle(QStringLiteral("字段映射"));

    TForm2 prompt;
    do {
        Vel::DialogService::exec(&prompt);
    } while (prompt.outcome() == TForm2::Open);
    if (prompt.outcome() != TForm2::Accepted)
        return 0;

    std::unique_ptr<TForm1> window;
    try {
        window = std::make_unique<TForm1>(CreateDataModule(&app));
    } catch (const Vel::VelmoraError &e) {
        Vel::DialogService::error(e.message());
        return 1;
    }
    window->showMaximized();
    return app.exec();
}
