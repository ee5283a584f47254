#pragma once

// Base of the application-wide registries: one instance of T, built on first use (exactly once) and
// destroyed when the program exits, in the reverse order of construction.
template <typename T> class Singleton
{
  public:
    static T& getInstance()
    {
        static T instance;
        return instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

  protected:
    Singleton() = default;
    virtual ~Singleton() = default;
};
