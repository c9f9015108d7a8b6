#pragma once
// The root of the program's interfaces. An object takes part in a protocol by
// deriving from the protocol's interface; "does it implement the interface"
// is a dynamic_cast. Interfaces derive virtually from IuiInterface so that one
// object may implement several of them.

class IuiInterface
{
public:
    virtual ~IuiInterface() = default;
};

template <typename I>
I* uiSupports(IuiInterface* object)
{
    return dynamic_cast<I*>(object);
}
