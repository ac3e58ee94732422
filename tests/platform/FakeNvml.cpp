// A stand-in for the NVIDIA management library: the four calls the sensors make, on one GPU
// whose temperature the test sets through FakeNvmlSetTemperature (negative: the call fails).
namespace {

int temperature = -1;
int shutdowns = 0;
int device = 0;

} // namespace

extern "C" {

__attribute__((visibility("default"))) int nvmlInit_v2()
{
    return 0;
}

__attribute__((visibility("default"))) int nvmlDeviceGetHandleByIndex_v2(unsigned index, void** handle)
{
    if (index != 0)
        return 2; // invalid argument: there is one GPU
    *handle = &device;
    return 0;
}

__attribute__((visibility("default"))) int nvmlDeviceGetTemperature(
    void* handle, int sensor, unsigned* celsius)
{
    if (handle != &device || sensor != 0 || temperature < 0)
        return 999; // unknown error
    *celsius = static_cast<unsigned>(temperature);
    return 0;
}

__attribute__((visibility("default"))) int nvmlShutdown()
{
    ++shutdowns;
    return 0;
}

__attribute__((visibility("default"))) void FakeNvmlSetTemperature(int celsius)
{
    temperature = celsius;
}

__attribute__((visibility("default"))) int FakeNvmlShutdowns()
{
    return shutdowns;
}
}
