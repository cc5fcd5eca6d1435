// The module calls of the web build's libopenmpt interface, forwarded to the page's WebAssembly libopenmpt
// (Module.openmpt): bytes and samples are copied between the two instances' memories.
#include <emscripten.h>

#include <libopenmpt/libopenmpt.hpp>

namespace {

// Copies `size` bytes into the other instance, loads them there; the module's address, or 0.
EM_JS(uint32_t, openmptCreate, (const uint8_t* bytes, size_t size), {
    const lib = Module.openmpt;
    const data = lib._malloc(size);
    lib.HEAPU8.set(HEAPU8.subarray(bytes, bytes + size), data);
    const mod = lib._openmpt_module_create_from_memory2(data, size, 0, 0, 0, 0, 0, 0, 0);
    lib._free(data);
    return mod;
});

// Frees the module's memory in the page's libopenmpt instance; the address must not be used after
// this.
EM_JS(void, openmptDestroy, (uint32_t mod), { Module.openmpt._openmpt_module_destroy(mod); });

// The count is passed through unchanged; libopenmpt decides what each value means.
EM_JS(void, openmptSetRepeatCount, (uint32_t mod, int32_t count),
      { Module.openmpt._openmpt_module_set_repeat_count(mod, count); });

// Sets a control from its text form (libopenmpt parses it as the control's type).
EM_JS(int, openmptCtlSet, (uint32_t mod, const char* ctl, const char* value), {
    const lib = Module.openmpt;
    function put(text) {
        // Each character's code is stored as one byte, so the copy takes text.length + 1 bytes
        // with its zero terminator, and the caller frees it after the call.
        const at = lib._malloc(text.length + 1);
        for (let i = 0; i < text.length; ++i) lib.HEAPU8[at + i] = text.charCodeAt(i);
        lib.HEAPU8[at + text.length] = 0;
        return at;
    }
    const ctlAt = put(UTF8ToString(ctl));
    const valueAt = put(UTF8ToString(value));
    const ok = lib._openmpt_module_ctl_set(mod, ctlAt, valueAt);
    lib._free(ctlAt);
    lib._free(valueAt);
    return ok;
});

// Returns what the page's libopenmpt returns for the new position; nothing is checked here.
EM_JS(double, openmptSetPositionOrderRow, (uint32_t mod, int32_t order, int32_t row),
      { return Module.openmpt._openmpt_module_set_position_order_row(mod, order, row); });

// Renders `count` mono frames there and copies them to `mono` here.
EM_JS(size_t, openmptReadMono, (uint32_t mod, int32_t rate, size_t count, int16_t* mono), {
    const lib = Module.openmpt;
    if (!Module.openmptBuffer || Module.openmptBufferFrames < count) {
        // The sample buffer in the other instance is kept in Module between calls and only
        // replaced when a larger count is asked: repeated reads of 512 frames allocate 1024 bytes
        // once. Below, `>> 1` turns byte addresses into HEAP16 indices, and only the `got` frames
        // actually rendered are copied back.
        if (Module.openmptBuffer) lib._free(Module.openmptBuffer);
        Module.openmptBuffer = lib._malloc(count * 2);
        Module.openmptBufferFrames = count;
    }
    const at = Module.openmptBuffer;
    const got = lib._openmpt_module_read_mono(mod, rate, count, at);
    HEAP16.set(lib.HEAP16.subarray(at >> 1, (at >> 1) + got), mono >> 1);
    return got;
});

// Each getter asks the other instance on every call; no value is cached on this side.
EM_JS(int32_t, openmptCurrentOrder, (uint32_t mod),
      { return Module.openmpt._openmpt_module_get_current_order(mod); });
EM_JS(int32_t, openmptCurrentPattern, (uint32_t mod),
      { return Module.openmpt._openmpt_module_get_current_pattern(mod); });
EM_JS(int32_t, openmptCurrentRow, (uint32_t mod),
      { return Module.openmpt._openmpt_module_get_current_row(mod); });

// Forwarded as is, like the getters after it.
EM_JS(double, openmptDurationSeconds, (uint32_t mod),
      { return Module.openmpt._openmpt_module_get_duration_seconds(mod); });
EM_JS(int32_t, openmptNumOrders, (uint32_t mod),
      { return Module.openmpt._openmpt_module_get_num_orders(mod); });

EM_JS(int32_t, openmptNumChannels, (uint32_t mod),
      { return Module.openmpt._openmpt_module_get_num_channels(mod); });
// The value comes back through a 4-byte scratch cell in the other instance's heap; a failed query
// answers 0, the same as a parameter whose value is 0.
EM_JS(int32_t, openmptGetRenderParam, (uint32_t mod, int param), {
    const lib = Module.openmpt;
    const at = lib._malloc(4);
    const ok = lib._openmpt_module_get_render_param(mod, param, at);
    const value = lib.HEAP32[at >> 2];
    lib._free(at);
    return ok ? value : 0;
});
// The C call's success result is dropped, so a refused parameter goes unnoticed.
EM_JS(void, openmptSetRenderParam, (uint32_t mod, int param, int32_t value),
      { Module.openmpt._openmpt_module_set_render_param(mod, param, value); });

}  // namespace

namespace openmpt {

module::module(const std::vector<std::uint8_t>& data, std::ostream&) {
    handle_ = openmptCreate(data.data(), data.size());
    // A zero address is the failure result of openmptCreate; throwing here means no module object
    // ever holds 0, so the destructor never destroys address 0.
    if (handle_ == 0) throw exception("libopenmpt could not load the module");
}

// Copying is deleted, so each loaded module has exactly one owner and is destroyed once.
module::~module() {
    openmptDestroy(handle_);
}

void module::set_repeat_count(std::int32_t count) {
    openmptSetRepeatCount(handle_, count);
}

// The integer travels as decimal text, for example 3 as "3", which the page's libopenmpt parses;
// any nonzero answer counts as success.
bool module::ctl_set_integer(const std::string& ctl, std::int64_t value) {
    return openmptCtlSet(handle_, ctl.c_str(), std::to_string(value).c_str()) != 0;
}

double module::set_position_order_row(std::int32_t order, std::int32_t row) {
    return openmptSetPositionOrderRow(handle_, order, row);
}

// Returns the frames the other instance rendered, which can be fewer than `count`; only those are
// written to `mono`.
std::size_t module::read(std::int32_t rate, std::size_t count, std::int16_t* mono) {
    return openmptReadMono(handle_, rate, count, mono);
}

std::int32_t module::get_current_order() const {
    return openmptCurrentOrder(handle_);
}

std::int32_t module::get_current_pattern() const {
    return openmptCurrentPattern(handle_);
}

std::int32_t module::get_current_row() const {
    return openmptCurrentRow(handle_);
}

double module::get_duration_seconds() const {
    return openmptDurationSeconds(handle_);
}

std::int32_t module::get_num_orders() const {
    return openmptNumOrders(handle_);
}

std::int32_t module::get_num_channels() const {
    return openmptNumChannels(handle_);
}

std::int32_t module::get_render_param(int param) const {
    return openmptGetRenderParam(handle_, param);
}

void module::set_render_param(int param, std::int32_t value) {
    openmptSetRenderParam(handle_, param, value);
}

// The key is ignored.
std::string module::get_metadata(const std::string&) const {
    return {};
}

}  // namespace openmpt
