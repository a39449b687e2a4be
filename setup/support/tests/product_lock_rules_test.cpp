/*
 * Checks the machine-wide lock name made from a product name. Names that differ only in letter
 * case get one lock, and any other difference gives another. Every name is the Global namespace, a
 * fixed stem and 16 lowercase hex digits. The values are pinned so that separately built programs
 * agree on them.
 */
#include "support/product_lock_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(ProductLockName, OneNamePerProductWhateverItsLetterCase) {
  EXPECT_EQ(ProductLockName("Pixora"), ProductLockName("PIXORA"));
  EXPECT_EQ(ProductLockName("Pixora"), ProductLockName("pixora"));
  EXPECT_NE(ProductLockName("Pixora"), ProductLockName("Pixora 2"));
  EXPECT_NE(ProductLockName("Pixora"), ProductLockName("Pixor"));
  EXPECT_NE(ProductLockName("Pixora"), ProductLockName(""));
}

// The inputs stress the name with an empty string, a path full of backslashes, 5000 characters,
// high bytes and characters a file name forbids; the set must end with one entry per input, so no
// two of them collide.
TEST(ProductLockName, IsAMachineWideObjectNameForAnyProductName) {
  const std::string names[] = {"Pixora",
                               "",
                               "C:\\Program Files\\Pixora",
                               std::string(5000, 'x'),
                               "\xC5\xC4\xB0\xE6 Pixora",
                               "a/b:c*d?e\"f<g>h|i"};
  std::set<std::string> seen;
  for (const std::string& product : names) {
    const std::string name = ProductLockName(product);
    SCOPED_TRACE(product.substr(0, 40));
    // rfind with position 0 is a starts-with test: it finds the stem only at the front.
    ASSERT_EQ(name.rfind("Global\\PixoraSetup.Product.", 0), 0u) << name;
    const std::string digits = name.substr(std::string("Global\\PixoraSetup.Product.").size());
    EXPECT_EQ(digits.size(), 16u);
    EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos) << digits;
    // Only the namespace's own backslash: any other would make it a path.
    EXPECT_EQ(name.find('\\', 7), std::string::npos);
    // "Global\" is seven characters, so substr(7) drops the namespace, and this must be exactly
    // what the second function returns.
    EXPECT_EQ(ProductLockNameWithoutNamespace(product), name.substr(7));
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), std::size(names));
}

TEST(ProductLockName, IsStableAcrossBuilds) {
  // Two builds of setup.exe and uninstall.exe must meet on the same lock:
  // the 64-bit FNV-1a of "pixora".
  EXPECT_EQ(ProductLockName("Pixora"), "Global\\PixoraSetup.Product.a50d4ee1d42693a6");
  EXPECT_EQ(ProductLockNameWithoutNamespace(""), "PixoraSetup.Product.cbf29ce484222325");
}
