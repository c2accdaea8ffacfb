/*
 * Answers ray and point queries against 2D boxes by testing the enabled colliders in the layer
 * mask one by one. The queries all funnel into RaycastAll: Raycast takes its first hit, and the
 * overlap queries call it with a zero direction, which switches it to a plain point test. Its sort
 * order therefore also decides which collider OverlapPoint returns.
 */
#include "engine/render/Physics2D.h"

#include "engine/GameObject.h"
#include "engine/render/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

Transform* RaycastHit2D::transform() const {
    return collider ? collider->transform() : nullptr;
}

namespace {

// A layer is a bit position: layer 3 passes when the mask has bit 8 set.
std::vector<BoxCollider2D*> Candidates(int mask) {
    std::vector<BoxCollider2D*> out;
    for (BoxCollider2D* c : ComponentRegistry<BoxCollider2D>::Find())
        if (c->enabled() && (mask & (1 << c->gameObject()->layer())))
            out.push_back(c);
    return out;
}

// Segment test against the box's four edges; the entry distance, or 0 with the origin inside.
bool Cast(BoxCollider2D* c, Vector2 o, Vector2 dir, float maxDistance, RaycastHit2D& hit) {
    // An origin inside counts as a hit at distance 0, with the normal facing back along the ray;
    // the edge test alone would report the exit edge.
    if (c->OverlapPoint(o)) {
        hit = {c, o, -dir, 0};
        return true;
    }
    auto corners = c->WorldCorners();
    float best = maxDistance;
    bool found = false;
    Vector2 bestNormal;
    for (int k = 0; k < 4; ++k) {
        Vector2 a = corners[k], b = corners[(k + 1) % 4];
        Vector2 e = b - a;
        // Solves o + dir * t = a + e * s with cross products. From (0, 0) along (1, 0), the edge
        // (2, -1) to (2, 1) gives denom 2, t 2 and s 0.5: a hit two units away, halfway along the
        // edge. A denom near zero means a parallel edge, which has no single crossing.
        float denom = dir.x * e.y - dir.y * e.x;
        if (std::fabs(denom) < 1e-12f)
            continue;
        Vector2 ao = a - o;
        float t = (ao.x * e.y - ao.y * e.x) / denom;
        float s = (ao.x * dir.y - ao.y * dir.x) / denom;
        if (t >= 0 && t <= best && s >= 0 && s <= 1) {
            // Lowering the limit lets only a nearer or equal edge replace this one, so the entry
            // edge wins over the exit.
            best = t;
            found = true;
            Vector2 n{e.y, -e.x};
            // Turn the normal against the ray, so the winding of the corners does not matter.
            if (Vector2::Dot(n, dir) > 0)
                n = -n;
            bestNormal = n.normalized();
        }
    }
    if (!found)
        return false;
    hit = {c, o + dir * best, bestNormal, best};
    return true;
}

} // namespace

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
    std::vector<RaycastHit2D> hits;
    bool pointOnly = direction.sqrMagnitude() < 1e-12f;
    Vector2 dir = pointOnly ? Vector2{} : direction.normalized();
    for (BoxCollider2D* c : Candidates(layerMask)) {
        RaycastHit2D h;
        if (pointOnly) {
            if (c->OverlapPoint(origin))
                hits.push_back({c, origin, {}, 0});
        } else if (Cast(c, origin, dir, distance, h)) {
            hits.push_back(h);
        }
    }
    // Point tests all have distance 0, so for them z alone sets the order, lower first.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.collider->transform()->position().z < b.collider->transform()->position().z;
    });
    return hits;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto hits = RaycastAll(origin, direction, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<BoxCollider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<BoxCollider2D*> out;
    for (auto& h : RaycastAll(point, {}, 0, layerMask))
        out.push_back(h.collider);
    return out;
}

BoxCollider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    auto all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

} // namespace engine
