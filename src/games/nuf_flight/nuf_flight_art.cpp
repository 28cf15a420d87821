/*
 * Paints the bird from two SVG images, each turned into a texture once and shared by all later
 * calls. draw() derives the wing angle from the beat phase, then layers shadow, far wing, body and
 * near wing around one centre point. Every offset and size is a fraction of `unit`, so the whole
 * bird scales with that one number.
 */
#include "games/nuf_flight/nuf_flight_art.h"

#include <QPainter>

#include <cmath>

// The bird from the side, facing right: tail feathers, a round body with a
// pale belly, a big head with ear tufts, two eyes, brows and a small beak.
const QByteArray NufFlightArt::BODY_SVG = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="90" viewBox="0 0 120 90">
<defs>
<linearGradient id="body" x1="0" y1="0" x2="1" y2="1">
<stop offset="0" stop-color="#72dad2"/><stop offset="1" stop-color="#31899a"/></linearGradient>
<linearGradient id="belly" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#f0f1dc"/><stop offset="1" stop-color="#c8dfcf"/></linearGradient>
</defs>
<g stroke="#214653" stroke-width="2.6" stroke-linejoin="round">
<path d="M24 55 L5 47 Q5 60 21 66 Z" fill="#439ca8"/>
<path d="M23 62 L6 66 Q12 77 27 71 Z" fill="#50a9b2"/>
<ellipse cx="47" cy="57" rx="32" ry="28" fill="url(#body)" stroke-width="3"/>
<ellipse cx="54" cy="67" rx="18" ry="14" fill="url(#belly)" stroke-width="2.5"/>
<circle cx="69" cy="15" r="7" fill="#5bc8c4"/>
<circle cx="91" cy="12" r="7" fill="#5bc8c4"/>
<circle cx="82" cy="37" r="25" fill="#5bc8c4" stroke-width="3"/>
</g>
<g fill="none" stroke="#8cafaa" stroke-width="1.6" stroke-linecap="round">
<path d="M45 62 q3 4 6 0"/><path d="M55 66 q3 4 6 0"/><path d="M48 72 q3 4 6 0"/>
</g>
<circle cx="70" cy="37" r="6.5" fill="#e9e5cf" stroke="#214653" stroke-width="1.4"/>
<circle cx="71.6" cy="38" r="4" fill="#9b844c"/>
<circle cx="72.2" cy="38.5" r="2.2" fill="#17313d"/>
<circle cx="70.4" cy="36.1" r="1.1" fill="#ffffff"/>
<circle cx="90" cy="36" r="9" fill="#f6efd8" stroke="#d3c9aa" stroke-width="1"/>
<circle cx="92" cy="37" r="5.6" fill="#d9a94f"/>
<circle cx="92.8" cy="37.6" r="3.2" fill="#142b37"/>
<circle cx="90.4" cy="34.3" r="1.6" fill="#ffffff"/>
<g fill="none" stroke="#28606d" stroke-width="2.2" stroke-linecap="round">
<path d="M64 27 q5 -4 11 -2"/><path d="M83 23 q7 -4 14 0"/>
</g>
<path d="M104 40 L117 46 L104 51 Q101 45.5 104 40 Z" fill="#efb354" stroke="#b97a39" stroke-width="1.6" stroke-linejoin="round"/>
<path d="M97 53 q5 3 9 -1" fill="none" stroke="#a96c32" stroke-width="1.5" stroke-linecap="round"/>
</svg>)SVG";

// One wing, its shoulder at the right and its tip at the left.
const QByteArray NufFlightArt::WING_SVG = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="50" viewBox="0 0 80 50">
<g stroke="#214653" stroke-width="2.6">
<ellipse cx="16" cy="28" rx="13" ry="9" fill="#55b3b7"/>
<ellipse cx="46" cy="25" rx="30" ry="17" fill="#66cbc7"/>
</g>
<ellipse cx="55" cy="18" rx="15" ry="6" fill="#96e5de" opacity="0.65"/>
<g fill="none" stroke-width="2" stroke-linecap="round">
<path d="M67 17 Q45 24 20 30" stroke="#b9f0ea"/>
<path d="M65 29 Q45 35 24 35" stroke="#479fa9"/>
</g>
</svg>)SVG";

NufTexture NufFlightArt::texture_from_svg(const QByteArray &svg, QSize pixels)
{
    return NufTexture(svg, pixels);
}

const NufTexture &NufFlightArt::body()
{
    // Three pixels per SVG unit on both axes: 120 × 90 becomes 360 × 270. A change to the view box
    // needs a matching change here to keep the proportions.
    static const NufTexture texture = texture_from_svg(BODY_SVG, QSize(360, 270));
    return texture;
}

const NufTexture &NufFlightArt::wing_image()
{
    static const NufTexture texture = texture_from_svg(WING_SVG, QSize(240, 150));
    return texture;
}

// The cosine is mapped onto the range from -1.18 to 0.34 radians. Phase 0 gives -1.18, a quarter
// beat (pi / 2) gives -0.42 and pi gives 0.34.
double NufFlightArt::wing_angle(double phase)
{
    return 0.34 + (-1.18 - 0.34) * (std::cos(phase) + 1) / 2;
}

void NufFlightArt::draw_wing(QPainter &canvas, QPointF at, double unit, double angle, bool mirror)
{
    canvas.save();
    // The shoulder is moved to the origin before turning, so the wing swings about it and not
    // about the canvas corner.
    canvas.translate(at);
    canvas.rotate(angle * 180.0 / M_PI);
    // A mirrored wing reaches right instead of left, and the sense of the angle flips with it: a
    // positive one then lowers the tip.
    if (mirror)
        canvas.scale(-1, 1);
    // The rectangle runs from -0.64 to 0.05 units, which leaves the shoulder slightly inside the
    // wing's right edge so that the joint overlaps the body.
    wing_image().draw(canvas, QRectF(-0.64 * unit, -0.25 * unit, 0.69 * unit, 0.5 * unit));
    canvas.restore();
}

void NufFlightArt::draw(QPainter &canvas, QPointF at, double unit, double phase, bool falling)
{
    Q_UNUSED(falling);
    // Written this way round so that NaN is turned away along with zero and negative sizes.
    if (!(unit > 0))
        return;
    const double a = wing_angle(phase);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor(0, 0, 0, int(0.17 * 255 + 0.5)));
    canvas.drawEllipse(at + QPointF(0, 0.39 * unit), 0.37 * unit, 0.0925 * unit);
    // The order of drawing gives the depth: this wing is half hidden by the body painted next, and
    // the near wing goes over both. Its extra 0.12 radians and slightly larger size keep it from
    // vanishing behind the near one.
    draw_wing(canvas, at + QPointF(-0.06, -0.01) * unit, 0.88 * unit, a + 0.12, false);
    // The 1.16 by 0.87 box has the 4:3 shape of the body's view box. At unit 50 it is 58 × 43.5
    // pixels.
    body().draw(canvas, QRectF(at + QPointF(-0.58, -0.43) * unit, QSizeF(1.16, 0.87) * unit));
    draw_wing(canvas, at + QPointF(-0.08, 0.05) * unit, 0.83 * unit, a, false);
    canvas.restore();
}
