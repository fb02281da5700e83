#pragma once
// The bare-GL peers of the rendering benchmarks link their two-stage programs here.
#include <epoxy/gl.h>

inline GLuint LinkPeerProgram(const char* vertexSource, const char* pixelSource)
{
  GLuint v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(v, 1, &vertexSource, nullptr);
  glShaderSource(f, 1, &pixelSource, nullptr);
  glCompileShader(v);
  glCompileShader(f);
  GLuint program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  glDeleteShader(v);
  glDeleteShader(f);
  return program;
}
