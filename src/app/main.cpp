// The program's entry: wx makes the application object and runs it.

#include "app/main_app.h"

wxIMPLEMENT_APP(CMainApp);
