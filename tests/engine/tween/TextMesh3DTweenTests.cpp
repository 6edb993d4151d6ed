/*
 * Checks that the colour and fade shortcuts drive a 3D text mesh, with values read half way and at
 * the end.
 */
#include "TweenFixture.h"

#include "engine/render/TextMesh3D.h"
#include "engine/tween/UITweens.h"

using namespace engine;
using engine::testing::TweenTest;

TEST_F(TweenTest, FadesAndColoursOf3DText) {
    GameObject* go = Make("3d");
    auto* mesh = go->AddComponent<TextMesh3D>();
    mesh->SetColor({0, 0, 0, 1});
    DOColor(mesh, {1, 1, 1, 1}, 1).SetEase(Ease::Linear);
    Frames(4);
    EXPECT_NEAR(mesh->color().x, 0.5f, 1e-5f);
    EXPECT_NEAR(mesh->color().w, 1.0f, 1e-5f);
    Frames(4);
    EXPECT_EQ(mesh->color(), glm::vec4(1));
    // Alpha runs from 1 to 0.25 in four frames, so after two it is 1 - 0.375 = 0.625.
    DOFade(mesh, 0.25f, 0.5f).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(mesh->alpha(), 0.625f, 1e-5f);
    EXPECT_NEAR(mesh->color().x, 1.0f, 1e-5f);  // only alpha moves
    Frames(2);
    EXPECT_NEAR(mesh->alpha(), 0.25f, 1e-6f);
}
