/*
 * Turns an initialised level into a flat plan by walking its road chain and scene objects.
 * FromLevel samples the roads first, then gives each owner found through a collider one mark, adds
 * year items, belts and stations without such a mark from their drawn meshes, and ends with the
 * patrol lines. The mesh passes consult the owner index that the collider pass fills, so the
 * collider pass has to run before them. Min, Max and Count work on the finished lists alone.
 */
#include "game/debug/LevelMap.h"

#include "engine/core/Format.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/elements/EnemyBase.h"
#include "game/elements/MathGate.h"
#include "game/elements/MathGateSub.h"
#include "game/elements/MathGateSubBomb.h"
#include "game/elements/ObstacleBase.h"
#include "game/elements/ObstacleDynamic.h"
#include "game/elements/ObstacleSpeedBand.h"
#include "game/elements/PreEndingRoadBreakable.h"
#include "game/elements/YearItem.h"
#include "game/elements/YearItemController.h"
#include "game/minigames/ConveyorBelt.h"
#include "game/minigames/ItemConsumeStation.h"
#include "game/minigames/MiniGameBase.h"
#include "game/minigames/MiniGameCoinHolder.h"
#include "game/minigames/MiniGameEntryGate.h"
#include "game/minigames/MiniGameItemBase.h"
#include "game/minigames/MiniGameItemContainer.h"
#include "game/plinko/PlinkoController.h"
#include "game/track/EndingAreaBase.h"
#include "game/track/PlinkoRoad.h"
#include "game/track/PreEndingSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerLevel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace game {
namespace {

// World z becomes the y of the plan vector, so code using a plan point's y is reading distance
// forward, not height.
glm::vec2 Plan(const glm::vec3& world) {
    return {world.x, world.z};
}

// The road's own class is asked before its components: a pre-ending, Plinko or ending road that
// also carries a MiniGameBase keeps its road kind.
LevelMap::PieceKind KindOf(const RoadBase& road) {
    if (dynamic_cast<const PreEndingSplineRoad*>(&road)) return LevelMap::PieceKind::PreEnding;
    if (dynamic_cast<const PlinkoRoad*>(&road)) return LevelMap::PieceKind::Plinko;
    if (dynamic_cast<const EndingAreaBase*>(&road)) return LevelMap::PieceKind::Ending;
    if (road.gameObject()->GetComponent<MiniGameBase>()) return LevelMap::PieceKind::MiniGame;
    return LevelMap::PieceKind::Road;
}

std::string Number(float value) {
    return engine::Format::Number(value, "0.#");
}

// A bomb is recognised by its class or by its type string, the other kinds by an exact string
// match. An unknown or empty GateType ends up as OtherPanel.
LevelMap::MarkKind PanelKind(const MathGateSub& panel) {
    if (dynamic_cast<const MathGateSubBomb*>(&panel) || panel.GateType == "BombGateType")
        return LevelMap::MarkKind::BombPanel;
    if (panel.GateType == "PowerMathGateType") return LevelMap::MarkKind::PowerPanel;
    if (panel.GateType == "RateMathGateType") return LevelMap::MarkKind::RatePanel;
    if (panel.GateType == "RangeMathGateType") return LevelMap::MarkKind::RangePanel;
    return LevelMap::MarkKind::OtherPanel;
}

std::string PanelLabel(const MathGateSub& panel) {
    // The bomb test precedes the hidden test, so a hidden bomb panel still reads "BOMB", while
    // other hidden panels show "?" in place of their operation.
    if (PanelKind(panel) == LevelMap::MarkKind::BombPanel) return "BOMB";
    if (panel.IsHidden) return "?";
    std::string text = MathGateSub::OperationText(panel.Operation, panel.OperationNumber);
    std::erase(text, '\0');  // the no-operation text starts with a marker byte
    return text;
}

/// What a collider belongs to, as the plan shows it: the owning component (one mark per owner)
/// with its kind and label. Null owner: not on the plan (a gate's own trigger, the ground).
struct Owner {
    const engine::Component* component = nullptr;
    LevelMap::MarkKind kind = LevelMap::MarkKind::Obstacle;
    std::string label;
};

// The first match wins, and each lookup also searches the ancestors, so the order of the tests
// decides who owns a collider nested under several components. Moving a test can change both the
// kind of a mark and how colliders are grouped.
Owner OwnerOf(const engine::GameObject& object) {
    if (auto* panel = object.GetComponentInParent<MathGateSub>())
        return {panel, PanelKind(*panel), PanelLabel(*panel)};
    // Reached only when no panel was found. Asked before the panel test, it would also discard
    // panels that sit below a gate.
    if (object.GetComponentInParent<MathGate>()) return {};
    if (auto* block = object.GetComponentInParent<PreEndingRoadBreakable>())
        return {block, LevelMap::MarkKind::Block, std::to_string(block->MaxHealthPoints())};
    if (auto* item = object.GetComponentInParent<YearItem>())
        return {item, LevelMap::MarkKind::YearItem, ""};
    // A row's blocks are hit through the row's one trigger; the blocks are drawn one by one.
    if (object.GetComponentInParent<YearItemController>()) return {};
    if (auto* enemy = object.GetComponentInParent<EnemyBase>())
        return {enemy, LevelMap::MarkKind::Enemy, "HP " + Number(enemy->MaxHealth())};
    // Stands before the ObstacleBase test so that an object matching both is shown as a band. Any
    // direction other than Forward counts as slowing down.
    if (auto* band = object.GetComponentInParent<ObstacleSpeedBand>())
        return {band,
                band->slideDirection == SpeedBandDirection::Forward
                    ? LevelMap::MarkKind::SpeedUpBand
                    : LevelMap::MarkKind::SlowDownBand,
                band->slideDirection == SpeedBandDirection::Forward ? "FAST" : "SLOW"};
    if (auto* obstacle = object.GetComponentInParent<ObstacleBase>())
        return {obstacle, LevelMap::MarkKind::Obstacle, ""};
    // A coin below a container is claimed here, so its collider widens the container's mark and
    // the coin gets none of its own.
    if (auto* container = object.GetComponentInParent<MiniGameItemContainer>())
        return {container, LevelMap::MarkKind::Container, ""};
    if (auto* coin = object.GetComponentInParent<MiniGameItemBase>())
        return {coin, LevelMap::MarkKind::Coin, ""};
    if (auto* board = object.GetComponentInParent<PlinkoController>())
        return {board, LevelMap::MarkKind::PlinkoBoard, "PLINKO"};
    if (auto* gate = object.GetComponentInParent<MiniGameEntryGate>())
        return {gate, LevelMap::MarkKind::MiniGameStation, ""};
    return {};
}

// The two ends are given in the space of the moving object's parent, so the parent's transform
// takes them to the world. With an unrotated, unscaled parent at (0, 0, 50), a start of (-2, 0, 0)
// lands at plan point (-2, 50). Without a moving object or a parent there is no such frame, and no
// line is added.
void AddPatrol(LevelMap& map, LevelMap::MarkKind kind, const engine::Transform* moving,
               const glm::vec3& start, const glm::vec3& end) {
    const engine::Transform* frame = moving ? moving->parent() : nullptr;
    if (!frame) return;
    map.patrols.push_back(
        {kind, Plan(frame->TransformPoint(start)), Plan(frame->TransformPoint(end))});
}

void ReadPieces(const RoadManager& roads, LevelMap& map) {
    for (const auto& ref : roads.Roads()) {
        const RoadBase* road = ref.Get();
        if (!road) continue;
        LevelMap::Piece piece;
        piece.kind = KindOf(*road);
        piece.name = road->gameObject()->name();
        roads.GetStartEndDistanceForRoad(road, piece.startDistance, piece.endDistance);
        if (auto* preEnding = dynamic_cast<const PreEndingSplineRoad*>(road))
            piece.rows = preEnding->DepthCount();
        const float length = piece.endDistance - piece.startDistance;
        // Rounding up keeps the spacing at one unit or less: a length of 7.4 gives 8 steps of
        // 0.925 and, as both ends are included, 9 sections. The minimum of 1 keeps a zero-length
        // piece from dividing by zero below.
        const int steps = std::max(1, static_cast<int>(std::ceil(length)));
        for (int i = 0; i <= steps; ++i) {
            // The very end lies on the next piece: stop a hair short of it.
            const float d = piece.startDistance + std::min(length * i / steps, length - 1e-3f);
            LevelMap::Section s;
            // Records the true distance, although the points are sampled at d. For a piece of
            // length 7.4 starting at 20, the last section says 27.4 while its points come from
            // 27.399.
            s.distance = piece.startDistance + length * i / steps;
            s.left = Plan(roads.GetRoadPoint(d, -1.0f).Position);
            s.centre = Plan(roads.GetRoadPoint(d, 0.0f).Position);
            s.right = Plan(roads.GetRoadPoint(d, 1.0f).Position);
            piece.sections.push_back(s);
        }
        map.pieces.push_back(std::move(piece));
    }
    map.length = roads.TotalRoadLength();
}

}  // namespace

LevelMap LevelMap::FromLevel(const RunnerLevel& level) {
    LevelMap map;
    // Without a road manager the plan has no pieces and length 0, but marks and patrols are still
    // collected.
    if (const RoadManager* roads = level.roadManager.Get()) ReadPieces(*roads, map);

    // One mark per owner, over the bounds of all its colliders, in the order first met.
    std::map<const engine::Component*, std::size_t> byOwner;
    for (const engine::Collider* collider :
         level.gameObject()->GetComponentsInChildren<engine::Collider>(false)) {
        if (!collider->isActiveAndEnabled()) continue;
        Owner owner = OwnerOf(*collider->gameObject());
        if (!owner.component) continue;
        const engine::Bounds b = collider->bounds();
        const glm::vec2 lo = Plan(b.min()), hi = Plan(b.max());
        // The index offered is the one a new mark would get. For an owner already present, emplace
        // inserts nothing and returns the stored index. Indices are kept because push_back may
        // move the marks, which would leave pointers dangling.
        auto [it, fresh] = byOwner.emplace(owner.component, map.marks.size());
        if (fresh) {
            map.marks.push_back({owner.kind, lo, hi, owner.label});
            continue;
        }
        Mark& mark = map.marks[it->second];
        // Grows the box to cover this collider too: x ranges 0 to 1 and 3 to 4 under one owner
        // become 0 to 4, gap included.
        mark.min = glm::min(mark.min, lo);
        mark.max = glm::max(mark.max, hi);
    }

    // The mini-game's belt and station take no hits: their footprint is what is drawn of them.
    const auto addDrawn = [&](const engine::Component* owner, const std::string& label) {
        // An owner that already has a mark from its colliders keeps that one and is not drawn
        // twice.
        if (byOwner.count(owner)) return;
        bool any = false;
        Mark mark{MarkKind::MiniGameStation, {}, {}, label};
        // A belt's own meshes have the belt as an ancestor too, so without this exemption the test
        // below would skip them all and the belt would get no mark.
        const bool isBelt = dynamic_cast<const ConveyorBelt*>(owner) != nullptr;
        for (const engine::MeshRenderer* r :
             owner->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(false)) {
            // A station's belt is a mark of its own.
            if (!isBelt && r->gameObject()->GetComponentInParent<ConveyorBelt>()) continue;
            const engine::Bounds b = r->bounds();
            // The first box replaces the zero corners instead of merging with them. Otherwise a
            // mesh spanning x 10 to 12 would give a mark from 0 to 12. An owner with no usable
            // mesh leaves any false and adds nothing.
            mark.min = any ? glm::min(mark.min, Plan(b.min())) : Plan(b.min());
            mark.max = any ? glm::max(mark.max, Plan(b.max())) : Plan(b.max());
            any = true;
        }
        if (any) map.marks.push_back(mark);
    };
    // Year items, front to back, each with its health.
    for (const YearItem* item : level.gameObject()->GetComponentsInChildren<YearItem>(false)) {
        const engine::MeshRenderer* r = item->mRenderer.Get();
        // An item needs a renderer to have a footprint here, and one already marked through a
        // collider is passed over.
        if (!r || byOwner.count(item)) continue;
        const engine::Bounds b = r->bounds();
        map.marks.push_back(
            {MarkKind::YearItem, Plan(b.min()), Plan(b.max()), Number(item->MaxHealth())});
    }
    for (const ConveyorBelt* belt :
         level.gameObject()->GetComponentsInChildren<ConveyorBelt>(false))
        addDrawn(belt, "");
    for (const ItemConsumeStation* station :
         level.gameObject()->GetComponentsInChildren<ItemConsumeStation>(false))
        addDrawn(station, "STATION");

    // Enemies are asked whether they move, whereas dynamic obstacles below are passed on unasked
    // and rely on AddPatrol to drop those without a frame.
    for (const EnemyBase* enemy : level.gameObject()->GetComponentsInChildren<EnemyBase>(false))
        if (enemy->IsMovingObj())
            AddPatrol(map, MarkKind::Enemy, enemy->movingObjTransform.Get(), enemy->start,
                      enemy->end);
    for (const ObstacleDynamic* obstacle :
         level.gameObject()->GetComponentsInChildren<ObstacleDynamic>(false))
        AddPatrol(map, MarkKind::Obstacle, obstacle->movingObject.Get(), obstacle->start,
                  obstacle->end);
    return map;
}

glm::vec2 LevelMap::Min() const {
    // Starts from the largest float so that the first point replaces it. If it is still there at
    // the end, the plan had no sections or marks, and the origin is returned.
    glm::vec2 lo(std::numeric_limits<float>::max());
    for (const Piece& p : pieces)
        for (const Section& s : p.sections) lo = glm::min(lo, glm::min(s.left, s.right));
    for (const Mark& m : marks) lo = glm::min(lo, m.min);
    return lo.x == std::numeric_limits<float>::max() ? glm::vec2(0.0f) : lo;
}

glm::vec2 LevelMap::Max() const {
    // Uses lowest() because min() is the smallest positive float, which would beat every
    // coordinate of a plan lying wholly below zero. An empty plan gives the origin, as in Min(),
    // so its extent is zero.
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    for (const Piece& p : pieces)
        for (const Section& s : p.sections) hi = glm::max(hi, glm::max(s.left, s.right));
    for (const Mark& m : marks) hi = glm::max(hi, m.max);
    return hi.x == std::numeric_limits<float>::lowest() ? glm::vec2(0.0f) : hi;
}

int LevelMap::Count(MarkKind kind) const {
    return static_cast<int>(std::count_if(marks.begin(), marks.end(),
                                          [kind](const Mark& m) { return m.kind == kind; }));
}

const char* LevelMap::MarkKindName(MarkKind kind) {
    // There is no default case, so compilers that check enum switches can report a newly added
    // kind left without a name. The "?" after the switch answers values outside the enum.
    switch (kind) {
        case MarkKind::PowerPanel:
            return "Power panel";
        case MarkKind::RatePanel:
            return "Rate panel";
        case MarkKind::RangePanel:
            return "Range panel";
        case MarkKind::BombPanel:
            return "Bomb panel";
        case MarkKind::OtherPanel:
            return "Other panel";
        case MarkKind::YearItem:
            return "Year item";
        case MarkKind::Enemy:
            return "Enemy";
        case MarkKind::Obstacle:
            return "Obstacle";
        case MarkKind::SpeedUpBand:
            return "Speed-up band";
        case MarkKind::SlowDownBand:
            return "Slow-down band";
        case MarkKind::Coin:
            return "Coin";
        case MarkKind::Container:
            return "Container";
        case MarkKind::MiniGameStation:
            return "Mini-game station";
        case MarkKind::PlinkoBoard:
            return "Plinko board";
        case MarkKind::Block:
            return "Pre-ending block";
    }
    return "?";
}

const char* LevelMap::PieceKindName(PieceKind kind) {
    // Built like the switch above: a new piece kind needs its own case here, or it is shown as
    // "?".
    switch (kind) {
        case PieceKind::Road:
            return "road";
        case PieceKind::PreEnding:
            return "pre-ending";
        case PieceKind::MiniGame:
            return "mini-game";
        case PieceKind::Plinko:
            return "Plinko";
        case PieceKind::Ending:
            return "ending";
    }
    return "?";
}

}  // namespace game
