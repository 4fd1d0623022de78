#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tessarel {

class HotButtonLight;

// The hot buttons of the controller's own panels, held under their outlet
// names as the panels are made: "hotButton<code>" for the codes the
// controller's panels carry, and "slurHotButton" for the slur's. A button's
// code is the number in its name (the slur's is 0). The program only holds
// them: arming goes through the click, never through these names.
class HotButtonOutlets {
public:
    static constexpr std::string_view slurOutlet = "slurHotButton";

    // The code of an outlet name; none for a name that is not one of the
    // controller's outlets (the preferences' and keyboard's buttons belong
    // to their own panels).
    static std::optional<int32_t> codeOfOutlet(std::string_view name);
    // The numbered outlet of a code; none for a code no outlet carries.
    static std::optional<std::string> outletName(int32_t code);
    // How many outlets the controller has, the slur's included.
    static int32_t outletCount();

    // A panel's button under its outlet name; false (and nothing held) for a
    // name that is not an outlet. A later button of the same name replaces it.
    bool connect(std::string_view name, std::shared_ptr<HotButtonLight> button);
    // The button held under a name, or none before its panel was made.
    std::shared_ptr<HotButtonLight> outlet(std::string_view name) const;
    int32_t connectedCount() const { return static_cast<int32_t>(m_outlets.size()); }

private:
    std::map<std::string, std::shared_ptr<HotButtonLight>, std::less<>> m_outlets;
};

}  // namespace tessarel
