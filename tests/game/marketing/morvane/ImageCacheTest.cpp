#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/render/PngCodec.h"
#include "engine/services/Preferences.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/marketing/morvane/Deleter.h"
#include "game/marketing/morvane/ImageTool.h"
#include "game/marketing/morvane/MorvaneFixture.h"
#include "game/marketing/morvane/TextTool.h"
#include "game/marketing/morvane/TextureLoader.h"
#include "support/promo/PromoArt.h"

namespace {

using namespace Morvane;
using Endpoint = testsupport::PromoService::Endpoint;
namespace fs = std::filesystem;

// Returns paths relative to the folder, such as "cache/icon_3.png.png". The error_code overloads
// turn a folder that does not exist into an empty set instead of an exception.
std::set<std::string> FilesUnder(const fs::path& folder) {
    std::set<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         it != fs::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file())
            files.insert(fs::relative(it->path(), folder).string());
    return files;
}

std::string Bytes(const std::vector<std::uint8_t>& v) {
    return {v.begin(), v.end()};
}

// A raw image with its loader, driven through the real texture request to the stand-in.
class ImageCacheTest : public testsupport::MorvaneFixture {
public:
    engine::RawImage* image = nullptr;
    Http::TextureLoader* loader = nullptr;

    void SetUp() override {
        MorvaneFixture::SetUp();
        auto* go = engine::GameObject::CreateWith<engine::RectTransform>("Picture");
        image = go->AddComponent<engine::RawImage>();
        loader = go->AddComponent<Http::TextureLoader>();
        driver.Step(1.0 / 60);
    }

    // Renders the URL and steps until the callback ran; its result.
    std::optional<bool> Render(const std::string& url) {
        // Stays empty if no callback comes before StepUntil gives up after its default ten
        // seconds, so a comparison with true or false also proves that the callback ran.
        std::optional<bool> result;
        loader->render(url, [&](bool ok) { result = ok; });
        StepUntil([&] { return result.has_value(); });
        // The lambda writes to the local result, so it must not stay in the loader once this
        // method returns.
        loader->onTextureResponse = nullptr;
        return result;
    }

    std::string Url(const std::string& tail) const { return promo.BaseUrl() + "/images/" + tail; }
    // Takes the full name on disk. The tools add their own ending, so the picture "icon_3.png"
    // lies in "icon_3.png.png" and the text "privacyPolicy" in "privacyPolicy.text".
    fs::path CacheFile(const std::string& name) const { return temp.path() / "cache" / name; }
};

TEST_F(ImageCacheTest, OnlyAPlainLastSegmentNamesACacheFile) {
    const std::string poster = Bytes(testsupport::PromoPicturePng("cp_101_slide_2.png"));
    // Whatever the path, the stand-in answers the poster.
    promo.SetBody(Endpoint::Picture, poster);
    promo.SetBody(Endpoint::Other, poster);
    struct Case {
        std::string tail;
        const char* file; // the one file that appears, or null
    } cases[] = {
        {"icon_3.png", "cache/icon_3.png.png"},
        {"a/", nullptr},
        {"..", nullptr},
        {".x", nullptr},
        {"x?v=1", nullptr},
        {"a%2Fb", nullptr},
        {std::string(300, 'a'), nullptr},
    };
    for (const Case& c : cases) {
        // Files of earlier rows stay in the folder, so each row is measured against a fresh
        // listing. Comparing whole sets also catches a file written outside the cache folder but
        // still under the temporary one.
        const std::set<std::string> before = FilesUnder(temp.path());
        // Without this the picture of the previous row could pass for this row's.
        image->texture.reset();
        ASSERT_EQ(Render(Url(c.tail)), true) << c.tail;
        ASSERT_TRUE(image->texture) << c.tail << ": shown even when not cached";
        EXPECT_EQ(image->texture->width(), 1000) << c.tail;
        std::set<std::string> expected = before;
        if (c.file)
            expected.insert(c.file);
        EXPECT_EQ(FilesUnder(temp.path()), expected) << c.tail;
    }
    // The longest name allowed has 100 characters. The row with 300 shows the same limit through a
    // real request, where the picture is still displayed.
    EXPECT_TRUE(ImageTool::isPlainName(std::string(100, 'a')));
    EXPECT_FALSE(ImageTool::isPlainName(std::string(101, 'a')));
    EXPECT_EQ(ImageTool().resolvePath(".png"), "") << "an empty last segment names no file";
}

TEST_F(ImageCacheTest, ACorruptCacheFileIsReplacedByADownload) {
    fs::create_directories(temp.path() / "cache");
    // The start looks like a PNG signature but the rest cannot be decoded, so finding a file under
    // the right name is not enough for the loader.
    std::ofstream(CacheFile("cp_101_image.png.png"), std::ios::binary) << "\x89PNG broken";
    ASSERT_EQ(Render(Url("cp_101_image.png")), true);
    EXPECT_EQ(promo.RequestsTo(Endpoint::Picture).size(), 1u)
        << "the broken file counts as missing";
    EXPECT_TRUE(Debug::CaptureContains(
        "Load Cache texture from local is FAIL. Try to download via https : " +
        Url("cp_101_image.png")));

    testsupport::PromoPicture poster = testsupport::DrawPromoPicture("cp_101_image.png");
    engine::TexturePtr cached = ImageTool().loadTextureFromCache("cp_101_image.png");
    ASSERT_TRUE(cached) << "a sound file took the broken one's place";
    EXPECT_EQ(cached->pixels(), poster.rgba);

    // The next render reads it without a request, in the same call.
    promo.ClearLog();
    std::optional<bool> result;
    image->texture.reset();
    // Calls the loader directly because the Render helper would step frames while waiting and so
    // hide a late callback. Here the result must be set when the call returns.
    loader->render(Url("cp_101_image.png"), [&](bool ok) { result = ok; });
    EXPECT_EQ(result, true);
    EXPECT_EQ(image->texture->pixels(), poster.rgba);
    EXPECT_TRUE(promo.RequestsTo(Endpoint::Picture).empty());
}

TEST_F(ImageCacheTest, ABodyThatIsNoPictureFailsAndIsNotCached) {
    struct Case {
        const char* name;
        // One byte over the limit is the smallest body that has to be refused. It ends in the
        // request failure log, whereas the error page arrives whole and fails as a response.
        std::string body;
        const char* log;
    } cases[] = {
        {"an error page under 200", "<html>maintenance</html>", "Https Texture response FAIL 200"},
        {"over 8 MiB", std::string(HttpsClient::kMaxPictureBytes + 1, 'x'),
         "Https Texture request FAIL : "},
    };
    for (const Case& c : cases) {
        // Both rows use the same URL and log capture, so an old message must not satisfy the next
        // row's check.
        Debug::ClearCaptured();
        promo.SetBody(Endpoint::Picture, c.body);
        image->texture.reset();
        EXPECT_EQ(Render(Url("cp_101_image.png")), false) << c.name;
        EXPECT_FALSE(image->texture) << c.name;
        EXPECT_TRUE(Debug::CaptureContains(c.log)) << c.name;
        // A bad body left in the cache would also be found by the next row, which asks for the
        // same name.
        EXPECT_FALSE(fs::exists(CacheFile("cp_101_image.png.png"))) << c.name;
    }
    // An address off the service is refused unsent.
    promo.ClearLog();
    EXPECT_EQ(Render("http://example.com/images/cp_101_image.png"), false);
    EXPECT_TRUE(promo.Requests().empty());
}

TEST_F(ImageCacheTest, EitherToolEmptiesTheWholeFolder) {
    testsupport::PromoPicture icon = testsupport::DrawPromoPicture("badge_201.png");
    engine::Texture2D texture;
    ASSERT_TRUE(texture.SetPixels(icon.width, icon.height, icon.rgba));
    // Each round writes one picture and one text again, then lets a single tool delete. That tool
    // therefore has to remove a file the other one wrote, and the second round has to create the
    // folder anew.
    for (bool imageToolDeletes : {true, false}) {
        ImageTool images;
        TextTool texts;
        ASSERT_TRUE(images.saveTexture("badge_201.png", texture));
        ASSERT_TRUE(texts.saveText("privacyPolicy", "policy"));
        ASSERT_TRUE(fs::exists(CacheFile("privacyPolicy.text")));
        if (imageToolDeletes)
            images.deleteAllCache();
        else
            texts.deleteAllCache();
        EXPECT_FALSE(fs::exists(temp.path() / "cache")) << imageToolDeletes;
    }
}

TEST_F(ImageCacheTest, TheDeleterWipesWhatItIsSetTo) {
    struct Case {
        bool playerPref, imageCache;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    // Both kinds of data are stored again in each round, since the round before may have wiped
    // either.
    for (const Case& c : cases) {
        engine::Preferences::SetString("morvaneUUID", "u1");
        ASSERT_TRUE(TextTool().saveText("privacyPolicy", "policy"));
        // Wakes as it is made, as it would in a scene.
        engine::Instantiate([&] {
            auto* go = engine::GameObject::Create("Deleter");
            auto* deleter = go->AddComponent<Deleter>();
            // The flags are set inside the maker function because the component acts on waking,
            // and by the time Instantiate returns it is too late to choose.
            deleter->playerPref = c.playerPref;
            deleter->imageCache = c.imageCache;
            return go;
        });
        // Data survives exactly when its flag is off. For {true, false} the preference is gone
        // while the text file is still there.
        EXPECT_EQ(engine::Preferences::HasKey("morvaneUUID"), !c.playerPref) << c.playerPref;
        EXPECT_EQ(fs::exists(CacheFile("privacyPolicy.text")), !c.imageCache) << c.imageCache;
    }
}

TEST_F(ImageCacheTest, WithoutADataFolderNothingIsReadOrWritten) {
    // An empty path stands for a device without a data folder.
    engine::Services::application().SetPersistentDataPath({});
    ImageTool tool;
    EXPECT_EQ(ImageTool::CACHE_PATH(), fs::path());
    EXPECT_EQ(tool.resolvePath("icon.png"), "");
    engine::Texture2D texture(2, 2);
    EXPECT_FALSE(tool.saveTexture("icon.png", texture));
    EXPECT_FALSE(tool.loadTextureFromCache("icon.png"));
    // Joining an empty base with the cache folder must not end up at the root of the disk.
    EXPECT_FALSE(fs::exists("/cache/icon.png.png"));

    // The loader still shows the picture; it only keeps nothing.
    ASSERT_EQ(Render(Url("cp_101_image.png")), true);
    EXPECT_TRUE(image->texture);
    EXPECT_FALSE(fs::exists("/cache"));
    // The fixture's earlier data folder must not be used either, once the path has been taken
    // away.
    EXPECT_TRUE(FilesUnder(temp.path()).count("cache/cp_101_image.png.png") == 0);
}

} // namespace
