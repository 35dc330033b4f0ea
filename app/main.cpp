/*
 * Starts the application, builds the table window from its stored form description and runs the
 * event loop; a form error ends the program with status 1 instead.
 */
#include "application.h"
#include "combo_button_width.h"
#include "create_table.h"
#include "form_file.h"

#include <cstdio>

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    InitComboButtonWidth();
    TApplication::setApplicationName(QStringLiteral("create-table"));
    try {
        TCREATE_TABLE window(TCREATE_TABLE::StoredDescription());
        window.show();
        return TApplication::exec();
    } catch (const EFormError &e) {
        std::fprintf(stderr, "create-table: cannot build the window: %s\n", e.what());
        return 1;
    }
}
