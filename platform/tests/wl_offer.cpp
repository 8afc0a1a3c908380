// A Wayland client that puts text on the clipboard through data-control, the way a viewer's copy
// arrives, with the types chosen by the test: wl_offer [--hang] TYPE... < BYTES
// It sends the bytes read from standard input under every type asked for; with --hang it accepts
// every request for the text and never sends it (an owner that hangs). It ends when its offer is
// replaced or emptied. Needs WAYLAND_DISPLAY and a compositor with data-control.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include <wayland-client.h>

#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace {

wl_seat* seat = nullptr;
zwlr_data_control_manager_v1* manager = nullptr;
std::string bytes;
bool hang = false;
bool done = false;
std::vector<int> heldFds;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0)
        manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener = {OnGlobal, OnGlobalRemove};

void OnSend(void*, zwlr_data_control_source_v1*, const char*, int32_t fd)
{
    if (hang) {
        heldFds.push_back(fd);
        return;
    }
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
    }
    ::close(fd);
}
void OnCancelled(void*, zwlr_data_control_source_v1*) { done = true; }
const zwlr_data_control_source_v1_listener sourceListener = {OnSend, OnCancelled};

// The device is told of every selection, our own included; those offers are of no use here and
// are destroyed at the end.
std::vector<zwlr_data_control_offer_v1*> offers;
void OnDataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) { offers.push_back(offer); }
void OnSelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
void OnFinished(void*, zwlr_data_control_device_v1*) {}
const zwlr_data_control_device_v1_listener deviceListener = {OnDataOffer, OnSelection, OnFinished, OnSelection};

}  // namespace

int main(int argc, char** argv)
{
    std::vector<const char*> types;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hang") == 0)
            hang = true;
        else
            types.push_back(argv[i]);
    }
    if (types.empty()) {
        std::fputs("usage: wl_offer [--hang] TYPE... < BYTES\n", stderr);
        return 2;
    }
    char chunk[4096];
    for (ssize_t n; (n = ::read(0, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<size_t>(n));

    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("wl_offer: no compositor\n", stderr);
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!seat || !manager) {
        std::fputs("wl_offer: the compositor offers no data-control\n", stderr);
        return 1;
    }
    zwlr_data_control_device_v1* device = zwlr_data_control_manager_v1_get_data_device(manager, seat);
    zwlr_data_control_device_v1_add_listener(device, &deviceListener, nullptr);
    zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(manager);
    zwlr_data_control_source_v1_add_listener(source, &sourceListener, nullptr);
    for (const char* type : types) zwlr_data_control_source_v1_offer(source, type);
    zwlr_data_control_device_v1_set_selection(device, source);
    wl_display_roundtrip(display);
    std::puts("offered");
    std::fflush(stdout);
    while (!done && wl_display_dispatch(display) >= 0) {
    }
    for (int fd : heldFds) ::close(fd);
    for (zwlr_data_control_offer_v1* offer : offers) zwlr_data_control_offer_v1_destroy(offer);
    zwlr_data_control_source_v1_destroy(source);
    zwlr_data_control_device_v1_destroy(device);
    zwlr_data_control_manager_v1_destroy(manager);
    wl_seat_destroy(seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
