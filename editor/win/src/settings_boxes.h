#pragma once
// The two settings of the editor live in the toolbar's boxes; the options
// dialog and the commands read and write them through this interface.
#include <string>

namespace pixora::win {

class SettingsBoxes {
public:
    virtual ~SettingsBoxes() = default;
    virtual std::wstring blockSizeText() const = 0;
    virtual void setBlockSizeText(const std::wstring& text) = 0;
    virtual std::wstring qualityText() const = 0;
    // Selects the list entry for `text`; see the implementation for a text
    // that spells no entry exactly.
    virtual void setQualityText(const std::wstring& text) = 0;
};

}  // namespace pixora::win
