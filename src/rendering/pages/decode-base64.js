        // Text from outside travels base64-encoded (PagePieces::encodedConstant).
        function decodeBase64Unicode(str) {
            const binary = atob(str);
            // A plain loop: Uint8Array.from with a function per character takes several times as
            // long on a long text.
            const bytes = new Uint8Array(binary.length);
            for (let i = 0; i < binary.length; ++i)
                bytes[i] = binary.charCodeAt(i);
            return new TextDecoder('utf-8').decode(bytes);
        }
