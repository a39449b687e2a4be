#pragma once
// The name of the lock that lets one installation or removal of a product
// run at a time, shared by setup.exe and uninstall.exe. The product is
// known by the name its uninstall registration carries (the expanded
// ProductName); letter case does not tell two products apart, as it does
// not for that registry key.

#include <string>
#include <string_view>

// "Global\PixoraSetup.Product.<16 hex digits>": one name for every session
// of the machine, since an installation changes the machine for everybody.
// The digits stand for the product name, so that any name (blanks,
// backslashes, any length) makes a valid object name.
std::string ProductLockName(std::string_view productName);

// The same name without the session prefix, for systems that know no
// session namespaces.
std::string ProductLockNameWithoutNamespace(std::string_view productName);
