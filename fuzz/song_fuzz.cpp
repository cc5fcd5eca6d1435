// Fuzz target: a song file through the module player, as the sound library loads and plays it: load, start
// at an order the input chooses, render a second of sound and look up places in it.
#include <cstdint>
#include <vector>

#include "platform/module_player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    host::ModulePlayer::LoadError error;
    std::string warning;
    auto player = host::ModulePlayer::load(bytes, &error, &warning);
    if (player == nullptr) return 0;
    uint32_t start = size > 0 ? data[size - 1] % 64 : 0;
    player->start(8000, size % 2 == 0, start);
    std::vector<int16_t> sound(8000);
    player->render(sound.data(), static_cast<int>(sound.size()), {});
    player->placeAt(0);
    player->placeAt(4000);
    player->placeNow();
    (void)player->durationSeconds();
    (void)player->orderCount();
    return 0;
}
