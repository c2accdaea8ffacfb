#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace iap {

// One real-money product of the local store.
struct Product {
    std::string id;
    std::string localPrice; // display text in the local currency
    std::int64_t priceMicros = 0;
    std::string currencyCode;
};

// The products the local store sells; ids are unique.
class StoreCatalogue {
public:
    StoreCatalogue() = default;
    explicit StoreCatalogue(std::vector<Product> products);

    // The game's eleven products: three gem packs, seven daily packages and the VIP package.
    static StoreCatalogue Default();

    const Product* Find(std::string_view productId) const;
    const std::vector<Product>& products() const { return products_; }

private:
    std::vector<Product> products_;
};

} // namespace iap
