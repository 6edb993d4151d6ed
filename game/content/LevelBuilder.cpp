/*
 * Turns a parsed level description into objects: a root with a RunnerLevel, a road manager with
 * one child per road piece, and an object per known manager entry holding its placed templates.
 * Manager kinds, each a factory and an optional check, are registered beforehand in a table that
 * Validate and Build share. Validate looks up names, applies the Plinko rules and tries object
 * values on throwaway copies, stopping at the first error. Build does not call Validate; it logs
 * many of the things it cannot make and goes on. It makes roads first, ties mini-games to boards,
 * adds the managers' objects, and finally refreshes the level.
 */
#include "game/content/LevelBuilder.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMesh.h"
#include "game/content/GameContent.h"
#include "game/flow/TagsAndLayers.h"
#include "game/minigames/IMiniGameCoinReceiver.h"
#include "game/minigames/MiniGameTemplates.h"
#include "game/minigames/SampleMiniGame.h"
#include "game/plinko/PlinkoController.h"
#include "game/track/CenteredEndingArea.h"
#include "game/track/GenericSplineRoad.h"
#include "game/track/IRunnerLevelObjectValues.h"
#include "game/track/PlinkoRoad.h"
#include "game/track/PreEndingSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerLevel.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include <unordered_map>
#include <vector>

namespace game {
namespace {

/// Depth of a road's slab below its surface, world units.
constexpr float kRoadThickness = 0.4f;

struct ManagerKind {
    // BuildManager calls this without testing it, so a kind has to be registered with a real
    // factory.
    LevelBuilder::ManagerFactory factory;
    // May be empty; Validate then goes straight to trying the values on the template.
    LevelBuilder::ObjectValidator validator;
};

// The table is made on first use, so kinds can be registered from start-up code without depending
// on the order in which globals are initialised.
std::unordered_map<std::string, ManagerKind>& ManagerKinds() {
    static std::unordered_map<std::string, ManagerKind> kinds;
    return kinds;
}

// Looks at the object's own components and not at its children's, so a level value cannot reach a
// component deeper in a template. The pointers are borrowed and good only while the object lives.
std::vector<IRunnerLevelObjectValues*> ValueTargets(engine::GameObject& object) {
    std::vector<IRunnerLevelObjectValues*> targets;
    for (const auto& c : object.components())
        if (auto* t = dynamic_cast<IRunnerLevelObjectValues*>(c.get())) targets.push_back(t);
    return targets;
}

// A value that cannot be read is logged and the object stays in the level; refusing the level for
// it is the work of Validate.
void ApplyValues(const LevelDescription& level, const LevelObjectDescription& entry,
                 engine::GameObject& object) {
    if (entry.valuesJson.empty()) return;
    const std::vector<IRunnerLevelObjectValues*> targets = ValueTargets(object);
    std::string error;
    const std::string source = level.source + ": " + entry.path + ".values";
    // Every component describes its fields to the one reader, so a value none of them names is
    // reported as unknown.
    const auto visit = [&](engine::FieldVisitor& v) {
        for (IRunnerLevelObjectValues* t : targets) t->VisitLevelValues(v);
    };
    // The file's reader keeps the parsed object: no second parse on every build of the level.
    const bool ok =
        entry.values ? engine::JsonFieldReader::LoadValue(*entry.values, source, visit, error)
                     : engine::JsonFieldReader::LoadText(entry.valuesJson, source, visit, error);
    if (!ok) engine::Log::Error("Level: {}", error);
}

/// Builds the object's template in a scene of its own (no world: nothing it makes joins the
/// game) and checks the entry's values on it: every name known, every type right, and every
/// component content with the result.
bool ValidateObjectValues(const LevelObjectDescription& entry,
                          const engine::TemplateRegistry& templates, std::string& error) {
    if (entry.valuesJson.empty()) return true;
    engine::Scene scratch(nullptr);
    engine::GameObject* go = templates.Instantiate(scratch, entry.templateName);
    if (!go) return true;  // a template that builds nothing here is checked when it is built
    // BuildManager gives a placed object this component when its template lacks it, so the trial
    // copy needs it too. It is added before the targets are collected; otherwise a value it reads
    // would be called unknown here.
    if (!go->GetComponent<RunnerLevelObjectTransform>()) go->AddComponent<RunnerLevelObjectTransform>();
    const std::vector<IRunnerLevelObjectValues*> targets = ValueTargets(*go);
    std::string readError;
    const bool ok = engine::JsonFieldReader::LoadText(
        entry.valuesJson, "values",
        [&](engine::FieldVisitor& v) {
            for (IRunnerLevelObjectValues* t : targets) t->VisitLevelValues(v);
        },
        readError);
    if (!ok) {
        error = readError;
        return false;
    }
    // Runs after the whole read has succeeded, so a component can judge its values together and
    // not one at a time. The first one to object ends the check with its own message.
    for (IRunnerLevelObjectValues* t : targets)
        if (!t->ValidateLevelValues(error)) return false;
    return true;
}

// Points stay in the piece's own space, so the whole road can be moved and turned when the chain
// is laid.
engine::SplineComputer* AddSpline(engine::GameObject& go, const LevelRoadDescription& road) {
    auto* spline = go.AddComponent<engine::SplineComputer>();
    spline->SetType(road.linear ? engine::SplineComputer::Type::Linear
                                : engine::SplineComputer::Type::CatmullRom);
    std::vector<engine::SplinePoint> points;
    points.reserve(road.points.size());
    for (const LevelRoadPointDescription& p : road.points) points.emplace_back(p.position, p.width);
    spline->SetPoints(points, engine::SplineComputer::Space::Local);
    return spline;
}

// Kinds without a case of their own, the mini-game among them, take the plain road material. A
// centred ending does not come through here; BuildEndingArea picks its material itself.
engine::MaterialPtr SurfaceFor(LevelRoadDescription::Kind kind) {
    switch (kind) {
        case LevelRoadDescription::Kind::PreEnding:
            return GameContent::PreEndingRoadMaterial();
        case LevelRoadDescription::Kind::Plinko:
            return GameContent::PlinkoRoadMaterial();
        default:
            return GameContent::RoadMaterial();
    }
}

// Puts the spline, mesh and renderer on the piece, then exactly one road component chosen by kind.
// A mini-game road needs at least one point, since the width of the first is passed on to the
// game.
RoadBase* BuildSplineRoad(const LevelRoadDescription& road, engine::GameObject& go) {
    engine::SplineComputer* spline = AddSpline(go, road);
    auto* mesh = go.AddComponent<engine::SplineMesh>();
    mesh->settings.shape = engine::SplineMeshShape::FlatStrip;
    mesh->settings.thickness = kRoadThickness;
    mesh->settings.ringSpacing = 1.0f;
    mesh->settings.uv.scale = 0.25f;
    auto* renderer = go.AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterials({SurfaceFor(road.kind), GameContent::RoadSideMaterial()});

    GenericSplineRoad* piece = nullptr;
    switch (road.kind) {
        case LevelRoadDescription::Kind::PreEnding: {
            auto* pre = go.AddComponent<PreEndingSplineRoad>();
            pre->breakablePrefab = road.breakable;
            pre->rowBreakableCount = road.rowBreakableCount;
            piece = pre;
            break;
        }
        case LevelRoadDescription::Kind::Plinko: {
            auto* plinko = go.AddComponent<PlinkoRoad>();
            // A Plinko road may come without a board. It is then just a road with its own surface,
            // and ValidatePlinkoRoads does not hold it to the board rules.
            if (!road.plinkoController.empty()) {
                engine::World* world = go.scene()->world();
                // The stage becomes a child of the road piece, which lets ConnectMiniGameReceivers
                // find a coin receiver on it by searching the piece's children.
                engine::GameObject* stage =
                    world ? world->templates().Instantiate(*go.scene(), road.plinkoController,
                                                           go.transform())
                          : nullptr;
                // Null when there is no world or the template built nothing, and the road then has
                // no controller. The message below is for a stage that was built but carries none.
                PlinkoController* controller =
                    stage ? stage->GetComponentInChildren<PlinkoController>() : nullptr;
                if (stage && !controller)
                    engine::Log::Error("Level: {}.plinkoController: the template \"{}\" has no "
                                       "Plinko controller",
                                       road.path, road.plinkoController);
                plinko->plinkoController = controller;
            }
            piece = plinko;
            break;
        }
        default:
            piece = go.AddComponent<GenericSplineRoad>();
            break;
    }
    // These fields belong to GenericSplineRoad, which the pre-ending and Plinko roads derive from,
    // so one place serves all three.
    piece->roadSpline = spline;
    piece->generateCollision = true;
    // The same thickness as the mesh above; change both together or the runner's footing no longer
    // matches the slab that is drawn.
    piece->collisionThickness = kRoadThickness;
    // A mini-game is an ordinary road piece with the game added on top, which is why it has no
    // case in the switch.
    if (road.kind == LevelRoadDescription::Kind::MiniGame)
        MiniGameTemplates::BuildSampleMiniGame(go, road.points.front().width);
    return piece;
}

/// A flat triangle from the full width at the start marker to a point at the finish marker,
/// in the area's own space (the markers are its children).
engine::MeshData EndingSurface(const glm::vec3& start, const glm::vec3& finish, float width) {
    // Start and finish must be different points, as a zero vector has no direction to normalise.
    const glm::vec3 forward = glm::normalize(finish - start);
    glm::vec3 right = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward);
    // For a run straight up or down the cross product is almost zero and cannot be normalised, so
    // the x axis is taken instead.
    if (glm::length(right) < 1e-4f) right = glm::vec3(1.0f, 0.0f, 0.0f);
    right = glm::normalize(right);
    const glm::vec3 lift(0.0f, 0.01f, 0.0f);  // just above a road that may overlap its start
    engine::MeshData data;
    // With start (0, 0, 0), finish (0, 0, 10) and width 4 the corners are (-2, 0.01, 0), (2, 0.01,
    // 0) and (0, 0.01, 10).
    data.positions = {start - right * (width * 0.5f) + lift, start + right * (width * 0.5f) + lift,
                      finish + lift};
    data.normals.assign(3, glm::vec3(0.0f, 1.0f, 0.0f));
    data.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}};
    // Clockwise seen from above: left, finish, right.
    data.indices = {0, 2, 1};
    return data;
}

// The drawn surface and the floor to stand on are separate children: the surface narrows to a
// point, while the floor keeps the full width to the end.
RoadBase* BuildEndingArea(const LevelRoadDescription& road, engine::GameObject& go) {
    engine::Scene& scene = *go.scene();
    auto* area = go.AddComponent<CenteredEndingArea>();
    area->roadWidth = road.width;
    engine::GameObject* start = scene.CreateGameObject("MovementStartPoint", go.transform());
    start->transform()->SetLocalPosition(road.start);
    engine::GameObject* finish = scene.CreateGameObject("MovementFinishPoint", go.transform());
    finish->transform()->SetLocalPosition(road.finish);
    area->movementStartPoint = start->transform();
    area->movementFinishPoint = finish->transform();

    engine::GameObject* surface = scene.CreateGameObject("Surface", go.transform());
    surface->AddComponent<engine::MeshRenderer>(
        engine::Mesh::Create(EndingSurface(road.start, road.finish, road.width), "EndingSurface"),
        GameContent::EndingAreaMaterial());

    // A slab under the whole area, so a runner stays up until the very point.
    const glm::vec3 along = road.finish - road.start;
    engine::GameObject* floor = scene.CreateGameObject("EndingFloor", go.transform());
    // Takes over the layer that Build has put on the piece, so the floor counts as road like the
    // piece itself.
    floor->SetLayer(go.layer());
    // Lowering the centre by half the thickness puts the slab's top on the line between the
    // markers: in a level area at y 0 the centre is at -0.2 and the top at 0.
    floor->transform()->SetLocalPosition((road.start + road.finish) * 0.5f -
                                         glm::vec3(0.0f, kRoadThickness * 0.5f, 0.0f));
    // Turns the box's z side along the run, which is why the distance between the markers is given
    // as its z size.
    floor->transform()->SetLocalRotation(RoadBase::LookRotation(along));
    auto* box = floor->AddComponent<engine::BoxCollider>();
    box->SetSize(glm::vec3(road.width, kRoadThickness, glm::length(along)));

    engine::World* world = scene.world();
    const glm::vec3 right =
        glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), glm::normalize(along)));
    // One confetti object for each side of the finish: with a width of 4 they stand 2 units to
    // either side of it.
    for (float side : {-1.0f, 1.0f}) {
        engine::GameObject* confetti =
            world ? world->templates().Instantiate(scene, GameContent::kEndingConfetti,
                                                   go.transform())
                  : nullptr;
        // Without a world, or when the template builds nothing, the area simply goes without
        // confetti and nothing is logged.
        if (!confetti) continue;
        confetti->transform()->SetLocalPosition(road.finish + right * (side * road.width * 0.5f));
        if (auto* particles = confetti->GetComponent<engine::ParticleSystem>())
            area->endingParticles.emplace_back(particles);
    }
    return area;
}

/// Gives each mini-game the first coin receiver (the Plinko board) on its own piece or on a
/// piece after it, so a level file places the board simply by putting it after the mini-game,
/// and a finish line to a mini-game that has one.
void ConnectMiniGameReceivers(engine::GameObject& roadsObject) {
    engine::Transform* roads = roadsObject.transform();
    for (int i = 0; i < roads->childCount(); ++i) {
        engine::GameObject* piece = roads->GetChild(i)->gameObject();
        auto* miniGame = piece->GetComponent<SampleMiniGame>();
        // A mini-game that is already connected keeps its receiver and gets no further finish line
        // here.
        if (!miniGame || miniGame->ConnectedPlinko()) continue;
        // The search starts at the mini-game's own piece and goes on in child order. For the
        // pieces mini-game, road, Plinko it looks at 0, 1 and 2 and stops at the board.
        for (int j = i; j < roads->childCount(); ++j) {
            engine::GameObject* later = roads->GetChild(j)->gameObject();
            // Without the j > i test the mini-game's own piece would end the search before its
            // children were looked at.
            if (j > i && later->GetComponent<SampleMiniGame>()) break;  // the next game's board
            auto receivers = later->GetComponentsInChildren<IMiniGameCoinReceiver>(true);
            if (receivers.empty()) continue;
            // The receiver is held as an interface, so a dynamic_cast is needed to reach the
            // component behind it; for a receiver that is no component it gives null.
            miniGame->SetConnectedPlinko(dynamic_cast<engine::Component*>(receivers.front()));
            // The board ends the level, so the runner stops throwing and steering at the
            // mini-game; without one the run goes on past it as a runner.
            MiniGameTemplates::AddFinishLine(*miniGame);
            break;
        }
    }
}

// Needs a world in the scene, which Build has made sure of. A manager or object that cannot be
// made is logged and passed over, so the rest of the level still gets built.
void BuildManager(const LevelDescription& level, const LevelManagerDescription& entry,
                  engine::GameObject& root) {
    engine::Scene& scene = *root.scene();
    engine::World* world = scene.world();
    auto kind = ManagerKinds().find(entry.type);
    if (kind == ManagerKinds().end()) {
        engine::Log::Error("Level: {}: {}.type: no manager kind \"{}\"; its objects are left out",
                           level.source, entry.path, entry.type);
        return;
    }
    engine::GameObject* object = scene.CreateGameObject(entry.type, root.transform());
    // The factory attaches the manager to the object it is given; the returned pointer only tells
    // whether it did.
    if (!kind->second.factory(*object)) {
        engine::Log::Error("Level: {}: {}: manager kind \"{}\" made no manager", level.source,
                           entry.path, entry.type);
        return;
    }
    for (const LevelObjectDescription& placed : entry.objects) {
        // Has is asked first, so an unknown name is not passed to Instantiate. An unknown name and
        // a template that builds nothing end in the same message.
        engine::GameObject* go =
            world->templates().Has(placed.templateName)
                ? world->templates().Instantiate(scene, placed.templateName, object->transform())
                : nullptr;
        if (!go) {
            engine::Log::Error("Level: {}: {}.template: no template \"{}\"; the object is left out",
                               level.source, placed.path, placed.templateName);
            continue;
        }
        auto* placement = go->GetComponent<RunnerLevelObjectTransform>();
        // Templates need not carry this component: gates bring one, others get it here. It has to
        // be on the object before ApplyValues collects the components that read values.
        if (!placement) placement = go->AddComponent<RunnerLevelObjectTransform>();
        // Comes before the distance and offset are written, so the entry's own placement wins if
        // the values touch the same fields.
        ApplyValues(level, placed, *go);
        // Plain fields: the object is placed once the whole chain stands (RefreshLevel below).
        placement->roadDistance = placed.distance;
        placement->roadOffset = placed.offset;
    }
}

/// Where a Plinko board would stand: the world position of its road's second control point
/// and the road's heading there, with the chain laid out as the road manager lays it (each
/// piece at the end of the one before, turned to its end direction).
struct BoardAnchor {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
};

// Works out the chain by arithmetic, without building objects. It has to agree with the way
// RoadManager lays the pieces, or Validate would judge the board at a place where it will not
// stand.
BoardAnchor LayOutToPlinko(const LevelDescription& level, std::size_t plinkoIndex) {
    glm::vec3 position(0.0f);
    // glm takes w first, so this is the identity: the chain starts at the origin facing +z.
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    BoardAnchor anchor;
    for (std::size_t i = 0; i <= plinkoIndex && i < level.roads.size(); ++i) {
        const LevelRoadDescription& road = level.roads[i];
        if (road.kind == LevelRoadDescription::Kind::CenteredEnding) {
            // The position moves before the rotation is replaced, because finish is given in the
            // piece's own space and still has to be turned by the old heading.
            position += rotation * road.finish;
            rotation = RoadBase::LookRotation(rotation * (road.finish - road.start));
            continue;
        }
        engine::Spline spline;
        spline.SetType(road.linear ? engine::Spline::Type::Linear : engine::Spline::Type::CatmullRom);
        std::vector<engine::SplinePoint> points;
        // Points are carried into world space first, so the exit sample is directly where the next
        // piece starts. A straight piece ending at (0, 0, 20), followed by a Plinko road whose
        // second point is (0, 0, 10), puts the board at z 30.
        for (const LevelRoadPointDescription& p : road.points)
            points.emplace_back(position + rotation * p.position, p.width);
        spline.SetPoints(points);
        const engine::SplineSample exit = spline.Evaluate(1.0);
        if (i == plinkoIndex) {
            anchor.position = points.size() > 1 ? points[1].position : exit.position;
            anchor.forward = exit.forward;
            return anchor;
        }
        position = exit.position;
        rotation = RoadBase::LookRotation(exit.forward);
    }
    // Reached when the index is past the last road or names an ending area; the default anchor, at
    // the origin facing +z, comes back.
    return anchor;
}

/// The rules of a road carrying a Plinko board: the camera is held at x = 0 and looks along +z
/// in the Plinko states, so the board must stand at x = 0 facing +z; the runner must stop
/// before the board, so the Plinko road ends the chain at the board.
bool ValidatePlinkoRoads(const LevelDescription& level, std::string& error) {
    // Leaves room for rounding in the chained rotations: a board at x 0.005 passes, one at x 0.02
    // does not.
    constexpr float kTolerance = 0.01f;
    int boards = 0;
    for (const LevelRoadDescription& road : level.roads) {
        if (road.kind != LevelRoadDescription::Kind::Plinko || road.plinkoController.empty()) continue;
        // Boards are counted before the other rules are applied, so a level with two is told just
        // that, and not that the first one must be the last piece.
        if (++boards > 1) {
            error = level.source + ": " + road.path + ": a level holds one Plinko board; this is a second one";
            return false;
        }
    }
    for (std::size_t i = 0; i < level.roads.size(); ++i) {
        const LevelRoadDescription& road = level.roads[i];
        if (road.kind != LevelRoadDescription::Kind::Plinko || road.plinkoController.empty()) continue;
        auto fail = [&](const std::string& message) {
            error = level.source + ": " + road.path + ": " + message;
            return false;
        };
        if (i + 1 != level.roads.size())
            return fail("the road carrying the Plinko board must be the last road piece: the "
                        "chain ends at the board");
        if (road.points.size() != 2)
            return fail("the road carrying the Plinko board needs exactly two control points; the "
                        "board stands on the second, where the chain ends");
        // Asked only after the road is known to have two points, the second being the one the
        // anchor is taken from.
        const BoardAnchor anchor = LayOutToPlinko(level, i);
        if (std::fabs(anchor.position.x) > kTolerance)
            return fail("the Plinko board must stand at x = 0 (the camera is held there), but the "
                        "chain puts it at x = " + std::to_string(anchor.position.x));
        // A sideways part near 0 also fits a road running along -z, so the sign of z is tested as
        // well.
        if (std::fabs(anchor.forward.x) > kTolerance || anchor.forward.z <= 0.0f)
            return fail("the road carrying the Plinko board must run along +z at the board, so "
                        "the board faces the camera");
    }
    return true;
}

}  // namespace

void LevelBuilder::RegisterManagerKind(const std::string& type, ManagerFactory factory,
                                       ObjectValidator validator) {
    // Registering a type again replaces its earlier factory and check.
    ManagerKinds()[type] = ManagerKind{std::move(factory), std::move(validator)};
}

bool LevelBuilder::HasManagerKind(const std::string& type) {
    return ManagerKinds().count(type) != 0;
}

// Reports the first error and stops. Trial objects are made in a scene of their own, so the game's
// scene is left as it was.
bool LevelBuilder::Validate(const LevelDescription& level,
                            const engine::TemplateRegistry& templates, std::string& error) {
    auto fail = [&](const std::string& path, const std::string& message) {
        error = level.source + ": " + path + ": " + message;
        return false;
    };
    for (const LevelRoadDescription& road : level.roads) {
        // An empty breakable is looked up too and so has to be a known name, unlike
        // plinkoController below, which may be left empty.
        if (road.kind == LevelRoadDescription::Kind::PreEnding && !templates.Has(road.breakable))
            return fail(
                road.path + ".breakable",
                "unknown template \"" + engine::JsonParse::Printable(road.breakable) + "\"");
        if (road.kind == LevelRoadDescription::Kind::Plinko && !road.plinkoController.empty() &&
            !templates.Has(road.plinkoController))
            return fail(
                road.path + ".plinkoController",
                "unknown template \"" + engine::JsonParse::Printable(road.plinkoController) + "\"");
    }
    if (!ValidatePlinkoRoads(level, error)) return false;
    for (const LevelManagerDescription& manager : level.managers) {
        if (!HasManagerKind(manager.type))
            return fail(manager.path + ".type", "unknown manager kind \"" + manager.type + "\"");
        // Indexing the map would add an empty entry for a missing type; the HasManagerKind test
        // just above rules that out.
        const ObjectValidator& validator = ManagerKinds()[manager.type].validator;
        for (const LevelObjectDescription& object : manager.objects) {
            if (!templates.Has(object.templateName))
                return fail(object.path + ".template",
                            "unknown template \"" +
                                engine::JsonParse::Printable(object.templateName) + "\"");
            // The kind's own check first: it names the exact entry inside the values.
            std::string message;
            // The check's message already begins with the path of the faulty value, so only the
            // source goes in front of it.
            if (validator && !validator(level.source, object, message)) {
                error = level.source + ": " + message;
                return false;
            }
            std::string valuesError;
            if (!ValidateObjectValues(object, templates, valuesError))
                return fail(object.path + ".values", valuesError);
        }
    }
    return true;
}

// Returns null when the scene has no world, since templates are taken from it. Otherwise the root
// comes back even if some objects had to be left out, and the log tells which.
engine::GameObject* LevelBuilder::Build(const LevelDescription& level, engine::Scene& scene,
                                        engine::Transform* parent) {
    if (!scene.world()) {
        engine::Log::Error("Level: {}: the scene has no world to build in", level.source);
        return nullptr;
    }
    engine::GameObject* root =
        scene.CreateGameObject(level.name.empty() ? "Level" : level.name, parent);
    auto* runnerLevel = root->AddComponent<RunnerLevel>();
    engine::GameObject* roadsObject = scene.CreateGameObject("RoadManager", root->transform());
    auto* roads = roadsObject->AddComponent<RoadManager>();
    runnerLevel->roadManager = roads;

    const int roadLayer = TagsAndLayers::RoadLayerIndex();
    for (const LevelRoadDescription& road : level.roads) {
        // Children are created in the order of the level's road list, and ConnectMiniGameReceivers
        // relies on that order to tell which piece comes after a mini-game.
        engine::GameObject* go = scene.CreateGameObject(road.name, roadsObject->transform());
        // Set before the piece is built, because BuildEndingArea copies the layer to its floor.
        if (roadLayer >= 0) go->SetLayer(roadLayer);
        if (road.kind == LevelRoadDescription::Kind::CenteredEnding) {
            BuildEndingArea(road, *go);
        } else {
            BuildSplineRoad(road, *go);
        }
    }
    // Has to wait until all the pieces exist, as a mini-game looks for its board on the pieces
    // after its own.
    ConnectMiniGameReceivers(*roadsObject);
    for (const LevelManagerDescription& manager : level.managers)
        BuildManager(level, manager, *root);

    // Lays the chain end to end and puts every placed object on it, so the level arrives placed.
    runnerLevel->RefreshLevel();
    return root;
}

}  // namespace game
