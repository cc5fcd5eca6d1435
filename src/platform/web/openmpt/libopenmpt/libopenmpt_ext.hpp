// The part of libopenmpt's extended C++ interface that the module player uses, for the web build. The
// page's libopenmpt offers no interactive interface here, so get_interface answers null and the player
// mixes every channel (muting is only a saving for songs that no one hears).
#pragma once

#include <cstdint>
#include <string>

#include "libopenmpt.hpp"

namespace openmpt {

namespace ext {

// Name of the interactive interface.
inline constexpr const char* interactive_id = "interactive";

// Channel muting, as libopenmpt's interactive interface offers it.
class interactive {
  public:
    virtual ~interactive() = default;
    virtual void set_channel_mute_status(std::int32_t channel, bool mute) = 0;
};

}  // namespace ext

// A module with the extended interfaces; none is available in the web build.
class module_ext : public module {
  public:
    using module::module;
    void* get_interface(const std::string&) { return nullptr; }
};

}  // namespace openmpt
