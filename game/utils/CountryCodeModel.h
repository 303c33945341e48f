#pragma once
// The reply record of the older country lookup (GeoLocationManager), fields in the service's order.
#include <string>

namespace Nuvo::Utils {

struct CountryCodeModel {
    std::string city;
    std::string country;
    std::string countryCode;
    std::string isp;
    float lat = 0;
    float lon = 0;
    std::string org;
    std::string query;
    std::string region;
    std::string regionName;
    std::string status;
    std::string timezone;

    template <class V>
    void Fields(V& v) {
        v("city", city);
        v("country", country);
        v("countryCode", countryCode);
        v("isp", isp);
        v("lat", lat);
        v("lon", lon);
        v("org", org);
        v("query", query);
        v("region", region);
        v("regionName", regionName);
        v("status", status);
        v("timezone", timezone);
    }
};

}  // namespace Nuvo::Utils
