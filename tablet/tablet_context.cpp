#include "tablet/tablet_context.h"

#include "foundation/params.h"
#include "platform/cursor.h"
#include "platform/screen_metrics.h"
#include "tablet/wintab_binding.h"

#include <cstdint>
#include <cstring>

namespace paint {

namespace {

// Items asked of every packet: status, time, cursor, buttons, x, y, normal pressure and
// orientation, ten 32-bit words in that order.
constexpr WTPKT packet_items = PK_STATUS | PK_TIME | PK_CURSOR | PK_BUTTONS | PK_X | PK_Y |
                               PK_NORMAL_PRESSURE | PK_ORIENTATION;
static_assert(packet_items == 0x15E6, "the packet items the read buffer is laid out for");
constexpr int packet_item_words = 10;
enum packet_word { w_status, w_time, w_cursor, w_buttons, w_x, w_y, w_pressure, w_azimuth, w_altitude, w_twist };
// Room for the data a driver appends for each extension asked for (its size is the driver's
// matter; this is more than a touch strip or ring packet holds).
constexpr int extension_words = 16;
constexpr int driver_queue_size = 32;
constexpr UINT max_extensions = 256;
// The pressure the first packet of a stroke is limited to.
constexpr double first_packet_pressure = 0.1;

int g_touch_strip = -1;
int g_touch_ring = -1;

LONG as_long(DWORD w)
{
    return static_cast<LONG>(w);
}

} // namespace

int tablet_touch_strip_index()
{
    return g_touch_strip;
}

int tablet_touch_ring_index()
{
    return g_touch_ring;
}

c_tablet_base::c_tablet_base(HWND w) : window(w)
{
    LOGCONTEXTA lc;
    std::memset(&lc, 0, sizeof lc);
    WTInfoA(WTI_DEFSYSCTX, 0, &lc);

    g_touch_strip = -1;
    g_touch_ring = -1;
    // A driver lists a handful of extensions; the bound only guards against one that answers
    // every index.
    for (UINT i = 0; i < max_extensions; ++i) {
        UINT tag = 0;
        if (!WTInfoA(WTI_EXTENSIONS + i, EXT_TAG, &tag))
            break;
        if (tag == WTX_TOUCHSTRIP && g_touch_strip < 0)
            g_touch_strip = static_cast<int>(i);
        if (tag == WTX_TOUCHRING && g_touch_ring < 0)
            g_touch_ring = static_cast<int>(i);
    }

    std::memset(lc.lcName, 0, sizeof lc.lcName);
    std::strncpy(lc.lcName, "quorart", sizeof lc.lcName - 1);
    lc.lcPktData = packet_items;
    for (int index : {g_touch_strip, g_touch_ring}) {
        if (index < 0)
            continue;
        WTPKT mask = 0;
        WTInfoA(WTI_EXTENSIONS + static_cast<UINT>(index), EXT_MASK, &mask);
        lc.lcPktData |= mask;
        packet_words_ += extension_words;
    }
    lc.lcPktMode = PK_BUTTONS;
    lc.lcMoveMask = packet_items;
    lc.lcBtnUpMask = lc.lcBtnDnMask;
    // Output in eighths of a pixel of the virtual screen, y growing downward.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    lc.lcOutOrgX = left * 8;
    lc.lcOutOrgY = -top * 8;
    lc.lcOutExtX = width * 8;
    lc.lcOutExtY = -(height * 8);
    output_origin_x = lc.lcOutOrgX;
    output_origin_y = lc.lcOutOrgY;
    output_extent_x = lc.lcOutExtX;
    output_extent_y = lc.lcOutExtY;

    read_buffer_.assign(static_cast<size_t>(tablet_read_size * packet_words_), 0);
    context = WTOpenA(window, &lc, TRUE);
    if (context)
        WTQueueSizeSet(context, driver_queue_size);
}

c_tablet_base::~c_tablet_base()
{
    if (context)
        WTClose(context);
    for (int i = 0; i < packets.count(); ++i)
        delete packets.at(i);
    for (int i = 0; i < free_packets.count(); ++i)
        delete free_packets.at(i);
}

void c_tablet_base::begin_stroke()
{
    AXIS axis{};
    pressure_maximum = WTInfoA(WTI_DEVICES, DVC_NPRESSURE, &axis) ? axis.axMax : 0;
    read_count = 0;
    stroke_begun = 1;
    cursor = 0;
    recycle_packets(packets);
}

void c_tablet_base::end_stroke()
{
    stroke_begun = 0;
    read_count = 0;
}

int c_tablet_base::packet_count()
{
    return packets.count();
}

bool c_tablet_base::next_packet()
{
    if (cursor >= packets.count())
        return false;
    const c_packet* p = packets.at(cursor++);
    x = p->x;
    y = p->y;
    pressure = p->pressure;
    status = p->status;
    time = p->time;
    return true;
}

void c_tablet_base::push_packet(int px, int py, int pressure_value)
{
    c_packet* p = new_packet();
    p->status = 0;
    p->x = p->raw_x = px;
    p->y = p->raw_y = py;
    p->pressure = pressure_value;
    p->time = 0;
    p->azimuth = 0;
    p->altitude = 0;
    packets.append(p);
}

c_packet* c_tablet_base::new_packet()
{
    if (free_packets.count() > 0) {
        c_packet* p = free_packets.last();
        free_packets.remove_last();
        return p;
    }
    // The pool can take back every packet ever made without growing later.
    ++made_;
    free_packets.reserve(made_);
    return new c_packet;
}

void c_tablet_base::free_packet(c_packet* packet)
{
    free_packets.append(packet);
}

void c_tablet_base::recycle_packets(c_packets& list)
{
    while (list.count() > 0) {
        free_packet(list.last());
        list.remove_last();
    }
}

double c_tablet_base::packet_pressure(DWORD normal_pressure, bool first) const
{
    const uint32_t scaled = static_cast<uint32_t>(normal_pressure) * 4096u;
    double p = static_cast<double>(scaled) / pressure_maximum - 1.0;
    if (p < 0)
        p = 0;
    if (first && p > first_packet_pressure)
        p = first_packet_pressure;
    return p;
}

void c_tablet_base::read_packets(int, int)
{
    WTOverlap(context, TRUE);
    const int n = WTPacketsGet(context, tablet_read_size, read_buffer_.data());
    if (n <= 0 || pressure_maximum == 0)
        return;
    if (prm::tablet_coordinates)
        read_tablet_coordinates(n);
    else
        read_system_cursor(n);
}

// Queues one packet made from the driver record r at (px, py) and makes it the current
// point's status, pressure and orientation.
void c_tablet_base::take_packet(const DWORD* r, double px, double py, bool first)
{
    c_packet* p = new_packet();
    p->status = as_long(r[w_status]);
    p->x = p->raw_x = px;
    p->y = p->raw_y = py;
    p->pressure = packet_pressure(r[w_pressure], first);
    p->time = static_cast<double>(r[w_time]);
    p->azimuth = as_long(r[w_azimuth]);
    p->altitude = as_long(r[w_altitude]);
    status = p->status;
    pressure = p->pressure;
    azimuth = p->azimuth;
    altitude = p->altitude;
    ++read_count;
    packets.append(p);
}

void c_tablet_base::read_system_cursor(int n)
{
    // Only the newest packet counts, at the system cursor.
    const DWORD* r = &read_buffer_[static_cast<size_t>((n - 1) * packet_words_)];
    POINT at{0, 0};
    GetCursorPos(&at);
    take_packet(r, at.x, at.y, n == 1 && read_count == 0);
}

void c_tablet_base::read_tablet_coordinates(int n)
{
    // The area mapping divides by the kept output extents; the vertical origin counts from the
    // virtual screen's top, wherever that lies.
    const bool map_area = prm::tablet_map_area && output_extent_x > 0 && output_extent_y < 0;
    for (int i = 0; i < n; ++i) {
        const DWORD* r = &read_buffer_[static_cast<size_t>(i * packet_words_)];
        const double X = as_long(r[w_x]);
        const double Y = as_long(r[w_y]);
        double px = X / 8 - 0.5;
        double py = Y / 8 - 0.5;
        if (map_area) {
            const double h = (X - output_origin_x) / output_extent_x;
            const double v = (Y + output_origin_y) / -output_extent_y;
            px = prm::tablet_area_left + h * (prm::tablet_area_right - prm::tablet_area_left + 1);
            py = prm::tablet_area_top + v * (prm::tablet_area_bottom - prm::tablet_area_top + 1);
        }
        take_packet(r, px, py, i == 0 && read_count == 0);
    }
}

} // namespace paint
