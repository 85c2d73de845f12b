# The browser build defines spdlog's targets itself (cmake/web.cmake).
set(spdlog_FOUND TRUE)
