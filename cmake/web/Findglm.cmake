# The browser build defines glm's targets itself (cmake/web.cmake).
set(glm_FOUND TRUE)
