#include "app/catalogue/catalogue.h"

// Listed before its screen exists; the catalogue offers no card until it is ready.
GameEntry runner_entry()
{
    return {.id = "runner", .title = "Маленькие гонки"};
}
