/*
 * Keeps a checked list of products and finds them by id. The constructor refuses empty and
 * repeated ids, so Find can stop at its first match, and Default passes its fixed list through the
 * same checks.
 */
#include "services/iap/StoreCatalogue.h"

#include <stdexcept>
#include <utility>

namespace iap {

StoreCatalogue::StoreCatalogue(std::vector<Product> products) : products_(std::move(products)) {
    for (std::size_t i = 0; i < products_.size(); ++i) {
        if (products_[i].id.empty())
            throw std::invalid_argument("StoreCatalogue: a product without an id");
        for (std::size_t j = 0; j < i; ++j)
            if (products_[j].id == products_[i].id)
                throw std::invalid_argument("StoreCatalogue: duplicate product id " +
                                            products_[i].id);
    }
}

StoreCatalogue StoreCatalogue::Default() {
    // Derives both price forms from one amount in cents: 299 gives "$ 2.99" and 2990000 micros.
    // The padding zero makes 305 read "$ 3.05" rather than "$ 3.5".
    auto usd = [](const char* id, std::int64_t cents) {
        std::string text = "$ " + std::to_string(cents / 100) + "." +
                           (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
        return Product{id, std::move(text), cents * 10000, "USD"};
    };
    return StoreCatalogue({
        usd("gem_pack_1", 299),
        usd("gem_pack_2", 599),
        usd("gem_pack_3", 999),
        usd("daily_package_0", 399),
        usd("daily_package_1", 299),
        usd("daily_package_2", 499),
        usd("daily_package_3", 599),
        usd("daily_package_4", 699),
        usd("daily_package_5", 799),
        usd("daily_package_6", 299),
        usd("vip_package", 999),
    });
}

// The result points into products_, so it must not outlive this catalogue.
const Product* StoreCatalogue::Find(std::string_view productId) const {
    for (const Product& product : products_)
        if (product.id == productId)
            return &product;
    return nullptr;
}

} // namespace iap
