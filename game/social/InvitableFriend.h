#pragma once
// The records of the friend picker: one invitable friend of a social network with its picture address,
// a page of them with its paging cursors, and the plain id and name pair.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/JsonRecord.h"
#include "platform/engine/Sprite.h"

namespace Nuvo::Keyrun {

struct PictureField {
    struct DataPicture {
        bool is_silhouette = false;
        std::string url;
        template <class V>
        void Fields(V& v) {
            v("is_silhouette", is_silhouette);
            v("url", url);
        }
    };
    DataPicture data;
    template <class V>
    void Fields(V& v) {
        v("data", data);
    }
};

struct InvitableFriend {
    int index = 0;
    std::string id;
    std::string name;
    bool isSelected = false;
    bool isMatchedSearch = false;
    PictureField picture;
    // Filled once the picture has been downloaded; never stored.
    engine::Sprite avatar;
    template <class V>
    void Fields(V& v) {
        v("index", index);
        v("id", id);
        v("name", name);
        v("isSelected", isSelected);
        v("isMatchedSearch", isMatchedSearch);
        v("picture", picture);
    }
};

struct FacebookPaging {
    struct FacebookCursors {
        std::string before;
        std::string after;
        template <class V>
        void Fields(V& v) {
            v("before", before);
            v("after", after);
        }
    };
    FacebookCursors cursors;
    std::string next;
    std::string previous;
    template <class V>
    void Fields(V& v) {
        v("cursors", cursors);
        v("next", next);
        v("previous", previous);
    }
};

struct AllInvitableFriend {
    std::vector<InvitableFriend> data;
    FacebookPaging paging;
    template <class V>
    void Fields(V& v) {
        v("data", data);
        v("paging", paging);
    }
};

struct InvitableFriendModel {
    std::string fbID;
    std::string fbName;
};

// The invited-friends file: the friends by name.
struct InvitedFriendsFile {
    std::map<std::string, InvitableFriend> friends;
    template <class V>
    void Fields(V& v) {
        v("friends", engine::JsonMap(friends));
    }
};

using FriendPtr = std::shared_ptr<InvitableFriend>;

}  // namespace Nuvo::Keyrun
