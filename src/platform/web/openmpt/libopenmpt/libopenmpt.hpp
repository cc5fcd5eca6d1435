// The part of libopenmpt's C++ interface that the module player uses, for the web build: each call goes to
// a WebAssembly libopenmpt that the page loads beside the show (Module.openmpt, the C interface of the
// npm package chiptune3's libopenmpt.worklet.js). The module player builds unchanged against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace openmpt {

// Thrown when libopenmpt refuses a module's bytes.
class exception : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One loaded module, held in the other WebAssembly instance; `handle_` is its address there.
class module {
  public:
    // Render parameters, numbered as libopenmpt's C interface numbers them.
    enum render_param {
        RENDER_MASTERGAIN_MILLIBEL = 1,
        RENDER_STEREOSEPARATION_PERCENT = 2,
        RENDER_INTERPOLATIONFILTER_LENGTH = 3,
        RENDER_VOLUMERAMPING_STRENGTH = 4,
    };

    // Loads a module from the bytes of its file; throws openmpt::exception when it cannot. The log
    // stream is not used: the web libopenmpt logs nothing.
    module(const std::vector<std::uint8_t>& data, std::ostream& log);
    ~module();
    module(const module&) = delete;
    module& operator=(const module&) = delete;

    void set_repeat_count(std::int32_t count);
    bool ctl_set_integer(const std::string& ctl, std::int64_t value);
    double set_position_order_row(std::int32_t order, std::int32_t row);
    // Renders `count` mono 16-bit frames at `rate` into `mono`; returns the frames rendered.
    std::size_t read(std::int32_t rate, std::size_t count, std::int16_t* mono);
    std::int32_t get_current_order() const;
    std::int32_t get_current_pattern() const;
    std::int32_t get_current_row() const;
    // Length of the song in seconds, once through the order list.
    double get_duration_seconds() const;
    // Number of positions in the order list.
    std::int32_t get_num_orders() const;
    std::int32_t get_num_channels() const;
    std::int32_t get_render_param(int param) const;
    void set_render_param(int param, std::int32_t value);
    // Always empty here: the page's libopenmpt is not asked for its loader's warnings.
    std::string get_metadata(const std::string& key) const;

  protected:
    std::uint32_t handle_ = 0;
};

}  // namespace openmpt
