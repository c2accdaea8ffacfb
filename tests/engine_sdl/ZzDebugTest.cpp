/*
 * Opens an offscreen frontend, runs the Gallery scene briefly, prints the rectangle and clip of
 * its list, viewport and rows, and saves a screenshot. Only opening the frontend is asserted; the
 * rest is output to read by eye.
 */
#include "engine/Driver.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/sdl/Frontend.h"
#include "engine/sdl/Gallery.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include <gtest/gtest.h>
TEST(ZzDebug, Dump) {
    engine::Driver driver;
    engine::sdl::LaunchOptions o; o.offscreen = true;
    engine::sdl::Frontend fe(o); std::string e; ASSERT_TRUE(fe.Open(e)); fe.Attach(driver);
    engine::sdl::RegisterGalleryScene(); engine::SceneManager::LoadScene("Gallery"); fe.Run(driver, 3);
    for (auto& it : engine::UiDrawList::Build()) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        if (it.name.rfind("Row", 0) == 0 || it.name == "Viewport" || it.name=="List")
        printf("%s rect %.1f %.1f %.1f %.1f clip %d %.1f %.1f %.1f %.1f\n", it.name.c_str(), it.rect.x, it.rect.y, it.rect.width, it.rect.height, (bool)it.clip, it.clip?it.clip->x:0, it.clip?it.clip->y:0, it.clip?it.clip->width:0, it.clip?it.clip->height:0);
    }
    std::string err; fe.SaveScreenshot("/tmp/noclip.png", err);
}
