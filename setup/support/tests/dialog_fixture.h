#pragma once
// The one dialog resource of the support tests.

#define IDD_BINDING_FIXTURE 100
#define IDC_FIXTURE_BUTTON 1001
