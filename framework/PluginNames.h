#pragma once
// Java class, method, field and message names of the maker's native Android plug-ins, as their callers
// use them through the Android bridge. Answers come back as receiver messages on "QuillframeReceiver".
namespace Vantor {

struct PluginNames {
    static constexpr const char* PACKAGE_PREFIX = "com.vantor.quillframe";

    // Alert view: showAlertView(data, listener); exactly one OnAccept or OnCancel per dialog, possibly
    // on another thread.
    static constexpr const char* ALERT_VIEW_PLUGIN = "com.vantor.quillframe.alertview.AlertViewPlugin";
    static constexpr const char* ALERT_VIEW_PLUGIN_DATA =
        "com.vantor.quillframe.alertview.AlertViewPluginData";
    static constexpr const char* ALERT_VIEW_PLUGIN_LISTENER =
        "com.vantor.quillframe.alertview.AlertViewPluginListener";
    static constexpr const char* ALERT_VIEW_SHOW = "showAlertView";
    static constexpr const char* ALERT_VIEW_DATA_TITLE = "title";
    static constexpr const char* ALERT_VIEW_DATA_MESSAGE = "message";
    static constexpr const char* ALERT_VIEW_DATA_ACCEPT_BUTTON_TEXT = "acceptButtonText";
    static constexpr const char* ALERT_VIEW_DATA_CANCEL_BUTTON_TEXT = "cancelButtonText";
    static constexpr const char* ALERT_VIEW_ON_ACCEPT = "OnAccept";
    static constexpr const char* ALERT_VIEW_ON_CANCEL = "OnCancel";

    // Native analytics.
    static constexpr const char* LOCALYTICS_PLUGIN = "com.vantor.quillframe.localytics.LocalyticsPlugin";
    static constexpr const char* LOCALYTICS_TAG_EVENT = "tagEvent";
    static constexpr const char* LOCALYTICS_SET_PRIVACY_OPTED_OUT = "setPrivacyOptedOut";
    static constexpr const char* LOCALYTICS_PAUSE_DATA_UPLOADING = "pauseDataUploading";
    static constexpr const char* LOCALYTICS_SET_ENABLE_PUSH_NOTIFICATION = "setEnablePushNotification";
    static constexpr const char* LOCALYTICS_SET_CUSTOM_DIMENSION = "setCustomDimension";
    static constexpr const char* LOCALYTICS_ENABLE_DEBUG_MODE = "enableDebugMode";

    // Crash logger: every stored crash comes back as OnSendCrashLog; onSendCrashLogFinished forgets it.
    static constexpr const char* CRASH_LOGGER_PLUGIN = "com.vantor.quillframe.crashlogger.VtCrashLogger";
    static constexpr const char* CRASH_LOGGER_SEND_QUEUED_LOGS = "sendQueuedLogs";
    static constexpr const char* CRASH_LOGGER_ON_SEND_CRASH_LOG_FINISHED = "onSendCrashLogFinished";
    static constexpr const char* CRASH_LOGGER_ADD_TEST_CRASH_LOG = "addTestCrashLog";
    static constexpr const char* CRASH_LOGGER_MESSAGE_ON_SEND_CRASH_LOG = "OnSendCrashLog";

    // Screen recording (the class of the package's recording interface).
    static constexpr const char* SCREEN_RECORDING_PACKAGE = "com.vantor.quillframe.screenrecording";
    static constexpr const char* SCREEN_RECORDING_PLUGIN =
        "com.vantor.quillframe.screenrecording.ScreenRecordingPlugin";
    static constexpr const char* SCREEN_RECORDING_START = "startRecording";
    static constexpr const char* SCREEN_RECORDING_STOP = "stopRecording";
    static constexpr const char* SCREEN_RECORDING_PAUSE = "pauseRecording";
    static constexpr const char* SCREEN_RECORDING_RESUME = "resumeRecording";
    static constexpr const char* SCREEN_RECORDING_SAVE = "saveRecording";
    static constexpr const char* SCREEN_RECORDING_DELETE = "deleteCurrentVideo";
    static constexpr const char* SCREEN_RECORDING_IS_CAPABLE = "isDeviceCapableOfRecordingVideo";
    static constexpr const char* SCREEN_RECORDING_IS_RECORDING = "isRecording";

    // Permissions: a grant is answered by its message, a denial sends nothing.
    static constexpr const char* PERMISSION_HELPER = "com.vantor.quillframe.utils.PermissionHelper";
    static constexpr const char* PERMISSION_IS_STORAGE_ALLOWED = "isStoragePermissionAllowed";
    static constexpr const char* PERMISSION_IS_STORAGE_PERMANENTLY_DENIED =
        "isStoragePermissionPermanentlyDenied";
    static constexpr const char* PERMISSION_SHOULD_SHOW_STORAGE_RATIONALE =
        "shouldShowRequestStoragePermissionRationale";
    static constexpr const char* PERMISSION_MAKE_STORAGE_REQUEST = "makeStoragePermissionRequest";
    static constexpr const char* PERMISSION_IS_AUDIO_RECORDING_ALLOWED = "isAudioRecordingPermissionAllowed";
    static constexpr const char* PERMISSION_MAKE_AUDIO_RECORDING_REQUEST =
        "makeAudioRecordingPermissionRequest";
    static constexpr const char* PERMISSION_OPEN_APP_INFO = "openAppInfo";

    // Share sheet: answered by OnShareScreenComplete / OnShareVideoComplete with a JSON text of "Method"
    // and "Completed".
    static constexpr const char* SHARE_UTILS = "com.vantor.quillframe.utils.ShareUtils";
    static constexpr const char* SHARE_GET_SCREENSHOT_DIRECTORY = "getInternalScreenshotDirectoryPath";
    static constexpr const char* SHARE_IMAGE = "shareImage";
    static constexpr const char* SHARE_VIDEO = "shareVideo";
    static constexpr const char* SHARE_MESSAGE_SCREEN_COMPLETE = "OnShareScreenComplete";
    static constexpr const char* SHARE_MESSAGE_VIDEO_COMPLETE = "OnShareVideoComplete";
    static constexpr const char* SHARE_RESULT_METHOD = "Method";
    static constexpr const char* SHARE_RESULT_COMPLETED = "Completed";

    // Local notifications: add(seconds, title, content), cancelAll().
    static constexpr const char* LOCAL_NOTIFICATION_PLUGIN =
        "com.vantor.quillframe.localnotificationplugin.LocalNotificationPlugin";
    static constexpr const char* LOCAL_NOTIFICATION_ADD = "add";
    static constexpr const char* LOCAL_NOTIFICATION_CANCEL_ALL = "cancelAll";

    // The native hash library and its one export.
    static constexpr const char* HASH_LIBRARY = "HashGenerator";
    static constexpr const char* HASH_GENERATE = "generateHash";
};

}  // namespace Vantor
