# The browser build defines nlohmann_json's targets itself (cmake/web.cmake).
set(nlohmann_json_FOUND TRUE)
