<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="pt_BR">
<context>
    <name>RelatorioBandas</name>
    <message>
        <source>Impresso em</source>
        <translation>Impreso el</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Página %1 de %2</translation>
    </message>
</context>
<context>
    <name>Exports</name>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor es muy diferente de la del equipo local.</translation>
    </message>
</context>
<context>
    <name>GradeProducao</name>
    <message>
        <source>Registro</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serie</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Peso Bruto</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tara</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Peso Neto</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Cant.</translation>
    </message>
    <message>
        <source>OP</source>
        <translation>OP</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Número</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Etiqueta</source>
        <translation>Etiqueta</translation>
    </message>
    <message>
        <source>Impressa</source>
        <translation>Impresa</translation>
    </message>
    <message>
        <source>Sem confirmação</source>
        <translation>Sin confirmación</translation>
    </message>
    <message>
        <source>Não impressa</source>
        <translation>No impresa</translation>
    </message>
</context>
<context>
    <name>RegistrosPendentes</name>
    <message>
        <source>Registro pendente mantido em memória (%1): %2</source>
        <translation>Registro pendiente mantenido en memoria (%1): %2</translation>
    </message>
    <message>
        <source>Registro pendente gravado; fica no arquivo (%1): %2</source>
        <translation>Registro pendiente grabado; queda en el archivo (%1): %2</translation>
    </message>
    <message>
        <source>Registro pendente só em memória (%1): %2</source>
        <translation>Registro pendiente solo en memoria (%1): %2</translation>
    </message>
    <message numerus="yes">
        <source>%n registro(s) pendente(s) guardado(s) no disco da estação; gravado(s) ao iniciar de novo.</source>
        <translation>
            <numerusform>%n registro pendiente guardado en el disco de la estación; se grabará al iniciar de nuevo.</numerusform>
            <numerusform>%n registros pendientes guardados en el disco de la estación; se grabarán al iniciar de nuevo.</numerusform>
        </translation>
    </message>
    <message>
        <source>Registro não gravado (fila de pendentes cheia): %1</source>
        <translation>Registro no grabado (cola de pendientes llena): %1</translation>
    </message>
    <message>
        <source>Registro pendente recusado pelo banco: %1 - %2</source>
        <translation>Registro pendiente rechazado por la base de datos: %1 - %2</translation>
    </message>
    <message>
        <source>Registro não gravado (banco inacessível): %1</source>
        <translation>Registro no grabado (base de datos inaccesible): %1</translation>
    </message>
</context>
<context>
    <name>Rotinas</name>
    <message>
        <source>Dispositivo desconhecido.</source>
        <translation>Dispositivo desconocido.</translation>
    </message>
    <message>
        <source>Entre em contato com o suporte técnico!</source>
        <translation>¡Póngase en contacto con el soporte técnico!</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>No fue posible abrir el puerto de comunicación &quot;</translation>
    </message>
    <message>
        <source>Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!</source>
        <translation>¡Atención! ¡Balanza no encontrada! ¡¡Verifique que la Balanza esté encendida y conectada a la Estación de Trabajo!!</translation>
    </message>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>El puerto de comunicación configurado &quot;%1&quot; no existe o no está disponible.</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
</context>
<context>
    <name>zenta::EstacaoProducao</name>
    <message>
        <source>O reinício automático falhou; nova tentativa em %1 s: %2</source>
        <translation>El reinicio automático falló; nuevo intento en %1 s: %2</translation>
    </message>
    <message>
        <source>O reinício automático falhou - nova tentativa em instantes...</source>
        <translation>El reinicio automático falló - nuevo intento en instantes...</translation>
    </message>
    <message>
        <source>Parado</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Esperando iniciar el proceso...</translation>
    </message>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Producción Automática - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Producción Automática - Conexión Balanza/Lector Serie</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Esperando el pesaje...</translation>
    </message>
    <message>
        <source>Finalizando Processo</source>
        <translation>Finalizando Proceso</translation>
    </message>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>El puerto de comunicación configurado &quot;%1&quot; no existe o no está disponible.</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>No fue posible abrir el puerto de comunicación &quot;</translation>
    </message>
    <message>
        <source>Conexão recusada de %1: não é a esteira da linha.</source>
        <translation type="vanished">Conexión rechazada de %1: no es la cinta de la línea.</translation>
    </message>
    <message>
        <source>Mensagem da esteira com %1 bytes cortada em %2.</source>
        <translation type="vanished">Mensaje de la cinta con %1 bytes cortado en %2.</translation>
    </message>
    <message>
        <source>Falha ao atualizar a grade: %1</source>
        <translation>Error al actualizar la tabla: %1</translation>
    </message>
    <message>
        <source>Mensagem repetida sem resposta anterior: %1</source>
        <translation>Mensaje repetido sin respuesta anterior: %1</translation>
    </message>
</context>
<context>
    <name>zenta::EsteiraAplipack</name>
    <message>
        <source>Esteira %1 desconectada - nova tentativa a cada %2 s.</source>
        <translation>Cinta %1 desconectada - nuevo intento cada %2 s.</translation>
    </message>
    <message>
        <source>Tempo de conexão esgotado.</source>
        <translation>Tiempo de conexión agotado.</translation>
    </message>
    <message numerus="yes">
        <source>%n mensagem(ns) da esteira descartada(s) ao parar.</source>
        <translation>
            <numerusform>%n mensaje de la cinta descartado al parar.</numerusform>
            <numerusform>%n mensajes de la cinta descartados al parar.</numerusform>
        </translation>
    </message>
    <message>
        <source>Mensagem da esteira %1 cortada: %2 bytes descartados.</source>
        <translation>Mensaje de la cinta %1 cortado: %2 bytes descartados.</translation>
    </message>
    <message>
        <source>Conexão com a esteira %1 perdida; nova tentativa a cada %2 s.</source>
        <translation>Conexión con la cinta %1 perdida; nuevo intento cada %2 s.</translation>
    </message>
    <message>
        <source>Esteira %1 reconectada.</source>
        <translation>Cinta %1 reconectada.</translation>
    </message>
    <message>
        <source>Mensagem da esteira só com brancos ignorada.</source>
        <translation>Mensaje de la cinta solo con espacios ignorado.</translation>
    </message>
    <message>
        <source>Mensagem recusada: Fila de mensagens da esteira cheia (%1): %2</source>
        <translation>Mensaje rechazado: Cola de mensajes de la cinta llena (%1): %2</translation>
    </message>
</context>
<context>
    <name>zenta::EsteiraTorfresma</name>
    <message numerus="yes">
        <source>%n mensagem(ns) da esteira descartada(s) ao parar.</source>
        <translation>
            <numerusform>%n mensaje de la cinta descartado al parar.</numerusform>
            <numerusform>%n mensajes de la cinta descartados al parar.</numerusform>
        </translation>
    </message>
    <message>
        <source>Conexão recusada de %1: não é a esteira da linha.</source>
        <translation>Conexión rechazada de %1: no es la cinta de la línea.</translation>
    </message>
    <message>
        <source>Conexão anterior da esteira %1 fechada: substituída por %2.</source>
        <translation>Conexión anterior de la cinta %1 cerrada: sustituida por %2.</translation>
    </message>
    <message>
        <source>Esteira conectada: %1.</source>
        <translation>Cinta conectada: %1.</translation>
    </message>
    <message>
        <source>Mensagem da esteira %1 cortada: %2 bytes descartados.</source>
        <translation>Mensaje de la cinta %1 cortado: %2 bytes descartados.</translation>
    </message>
    <message>
        <source>Esteira desconectada: %1.</source>
        <translation>Cinta desconectada: %1.</translation>
    </message>
    <message>
        <source>Fila de mensagens da esteira cheia (%1)</source>
        <translation>Cola de mensajes de la cinta llena (%1)</translation>
    </message>
    <message>
        <source>Mensagem recusada: %1: %2</source>
        <translation>Mensaje rechazado: %1: %2</translation>
    </message>
    <message>
        <source>Resposta não enviada, a conexão da mensagem já foi fechada: %1</source>
        <translation>Respuesta no enviada, la conexión del mensaje ya se cerró: %1</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Global_Form5</name>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un Título&gt;</translation>
    </message>
</context>
<context>
    <name>zenta::TF_MensagemPadrao</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>Primera página</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Página anterior</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Última página</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Ir a la página ...</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Paginación</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Ir a página ...</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Largura da Página</source>
        <translation>Ancho de Página</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Página Completa</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Tamaño Normal</translation>
    </message>
    <message>
        <source>&apos;%1&apos; não é um valor inteiro válido</source>
        <translation>&apos;%1&apos; no es un valor entero válido</translation>
    </message>
    <message>
        <source>Não foi possível imprimir o relatório na impressora %1.</source>
        <translation>No se pudo imprimir el informe en la impresora %1.</translation>
    </message>
</context>
<context>
    <name>zenta::TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias Contables</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translation>Empresa:</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Período:</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Lista de Inconsistencias de Contabilización</translation>
    </message>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation>Emisión:</translation>
    </message>
    <message>
        <source>Pag.: %1</source>
        <translation>Pág.: %1</translation>
    </message>
    <message>
        <source>Não foi possível imprimir o relatório na impressora %1.</source>
        <translation>No se pudo imprimir el informe en la impresora %1.</translation>
    </message>
</context>
<context>
    <name>zenta::TF_ProducaoAutomatizada</name>
    <message>
        <source>Linha de Produção</source>
        <translation>Línea de Producción</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Fecha de Producción</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Estación de Trabajo</translation>
    </message>
    <message>
        <source>Atualiza Informações</source>
        <translation>Actualizar Información</translation>
    </message>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>Tabla de Errores PLC/ERP</translation>
    </message>
    <message>
        <source>Legendas:</source>
        <translation>Leyendas:</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>Errores generales</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Caja ya utilizada</translation>
    </message>
    <message>
        <source>F10</source>
        <translation>F10</translation>
    </message>
    <message>
        <source>- Parar Automação Asuan</source>
        <translation>- Detener Automatización Asuan</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Reiniciar Proceso Automáticamente</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitorear</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>.:: Advertência ::.</source>
        <translation>.:: Advertencia ::.</translation>
    </message>
    <message>
        <source>Reimprimir etiqueta da caixa (F6)</source>
        <translation>Reimprimir etiqueta de la caja (F6)</translation>
    </message>
    <message>
        <source>Selecione na grade a caixa cuja etiqueta será reimpressa.</source>
        <translation>Seleccione en la grilla la caja cuya etiqueta será reimpresa.</translation>
    </message>
    <message>
        <source>Painel do Turno (F9)</source>
        <translation>Panel del Turno (F9)</translation>
    </message>
    <message>
        <source>Caixas sem etiqueta (F7)</source>
        <translation>Cajas sin etiqueta (F7)</translation>
    </message>
</context>
<context>
    <name>zenta::TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Cerrar la pantalla</translation>
    </message>
</context>
<context>
    <name>zenta::DispositivosLeitorBalanca</name>
    <message>
        <source>Leitor desconectado - nova tentativa...</source>
        <translation>Lector desconectado - nuevo intento...</translation>
    </message>
    <message>
        <source>Balança desconectada - nova tentativa...</source>
        <translation>Balanza desconectada - nuevo intento...</translation>
    </message>
    <message>
        <source>Leitor reconectado.</source>
        <translation>Lector reconectado.</translation>
    </message>
    <message>
        <source>Balança reconectada.</source>
        <translation>Balanza reconectada.</translation>
    </message>
    <message>
        <source>Código do leitor recusado: fila de códigos cheia (%1): %2</source>
        <translation>Código del lector rechazado: cola de códigos llena (%1): %2</translation>
    </message>
    <message>
        <source>Balança sem estabilização parametrizada (caracter de estabilidade ou quantidade de leituras iguais): cada caixa leva o último peso lido na pesagem, estável ou não.</source>
        <translation>Balanza sin estabilización configurada (carácter de estabilidad o cantidad de lecturas iguales): cada caja lleva el último peso leído en el pesaje, estable o no.</translation>
    </message>
</context>
<context>
    <name>zenta::TThreadLeitura</name>
    <message>
        <source>Balança %1:%2 indisponível ao iniciar; nova tentativa a cada %3 s.</source>
        <translation>Balanza %1:%2 no disponible al iniciar; nuevo intento cada %3 s.</translation>
    </message>
    <message>
        <source>Parametrização da balança/leitor inválida: %1</source>
        <translation>Configuración de balanza/lector inválida: %1</translation>
    </message>
    <message>
        <source>Parametrização inválida: TIMEOUT_PESAGEM da linha deve ser maior que zero (milissegundos).</source>
        <translation>Configuración inválida: el TIMEOUT_PESAGEM de la línea debe ser mayor que cero (milisegundos).</translation>
    </message>
    <message numerus="yes">
        <source>%n código(s) do leitor anterior(es) ao início descartado(s).</source>
        <translation>
            <numerusform>%n código del lector anterior al inicio descartado.</numerusform>
            <numerusform>%n códigos del lector anteriores al inicio descartados.</numerusform>
        </translation>
    </message>
    <message>
        <source>Registros pendentes só em memória; arquivo indisponível: %1</source>
        <translation>Registros pendientes solo en memoria; archivo no disponible: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n registro(s) pendente(s) de uma execução anterior regravado(s) ao iniciar.</source>
        <translation>
            <numerusform>%n registro pendiente de una ejecución anterior grabado al iniciar.</numerusform>
            <numerusform>%n registros pendientes de una ejecución anterior grabados al iniciar.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n registro(s) pendente(s) aguardam o banco de dados.</source>
        <translation>
            <numerusform>%n registro pendiente espera la base de datos.</numerusform>
            <numerusform>%n registros pendientes esperan la base de datos.</numerusform>
        </translation>
    </message>
    <message>
        <source>A comunicação com o CLP (Asuan) não está disponível nesta estação.</source>
        <translation type="vanished">La comunicación con el PLC (Asuan) no está disponible en esta estación.</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP Disponible - Esperando Respuesta del Servidor Aplipack...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP Disponible - Esperando Respuesta...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP Disponible - Esperando...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Ejecutando Proceso...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Procesando Respuesta...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Leyendo Peso...</translation>
    </message>
    <message>
        <source>Erro na Rotina de Pesagem Genérica. Erro:</source>
        <translation>Error en la Rutina de Pesaje Genérica. Error:</translation>
    </message>
    <message>
        <source>PLC recusou o endereço %1 (exceção %2)</source>
        <translation>El PLC rechazó la dirección %1 (excepción %2)</translation>
    </message>
    <message>
        <source>PLC inacessível - nova tentativa...</source>
        <translation>PLC inaccesible - nuevo intento...</translation>
    </message>
    <message>
        <source>A tag &quot;%1&quot; está numa área somente de leitura do CLP (IR ou DI), mas o posto escreve nela: use um registrador holding (HR) ou uma bobina (CO).</source>
        <translation>La tag &quot;%1&quot; está en un área de solo lectura del PLC (IR o DI), pero el puesto escribe en ella: use un registro holding (HR) o una bobina (CO).</translation>
    </message>
    <message>
        <source>Banco de dados inacessível - nova tentativa em instantes...</source>
        <translation>Base de datos inaccesible - nuevo intento en unos instantes...</translation>
    </message>
    <message numerus="yes">
        <source>Banco de dados disponível novamente; %n registro(s) pendente(s) gravado(s).</source>
        <translation>
            <numerusform>Base de datos disponible de nuevo; %n registro pendiente grabado.</numerusform>
            <numerusform>Base de datos disponible de nuevo; %n registros pendientes grabados.</numerusform>
        </translation>
    </message>
    <message>
        <source>ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.</source>
        <translation>¡ATENCIÓN! No hay balanzas configuradas. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.</source>
        <translation>¡ATENCIÓN! Terminal sin puerto serie configurado. Por favor verifique.</translation>
    </message>
    <message>
        <source>Índice da lista de balanças fora dos limites (%1)</source>
        <translation>Índice de la lista de balanzas fuera de los límites (%1)</translation>
    </message>
    <message>
        <source>A balança padrão da estação não corresponde a uma porta serial da lista de balanças.</source>
        <translation>La balanza predeterminada de la estación no corresponde a un puerto serie de la lista de balanzas.</translation>
    </message>
    <message>
        <source>Caixa registrada sem etiqueta impressa (lote entrada %1): reimprimir a etiqueta</source>
        <translation>Caja registrada sin etiqueta impresa (lote de entrada %1): reimprimir la etiqueta</translation>
    </message>
    <message>
        <source>caixa %1 (pré-etiqueta %2)</source>
        <translation>caja %1 (pre-etiqueta %2)</translation>
    </message>
    <message>
        <source>e mais %1</source>
        <translation>y %1 más</translation>
    </message>
    <message>
        <source>Caixas registradas sem etiqueta impressa nas últimas 24 horas (%1): %2</source>
        <translation>Cajas registradas sin etiqueta impresa en las últimas 24 horas (%1): %2</translation>
    </message>
    <message>
        <source>Não foi possível listar as caixas sem etiqueta impressa: </source>
        <translation>No fue posible listar las cajas sin etiqueta impresa: </translation>
    </message>
    <message>
        <source>O item do produto %1 na O.P %2 não tem layout de reprocesso (item_tabela_pcp.id_layout_exp_reprocesso)</source>
        <translation>El ítem del producto %1 en la O.P %2 no tiene layout de reproceso (item_tabela_pcp.id_layout_exp_reprocesso)</translation>
    </message>
    <message>
        <source>Caixa não registrada: a linha %1 não tem código de fábrica numérico (zenta_pcp.linha_producao.codigo_fabrica), que o número da caixa leva quando a empresa imprime o código (parametro_numero_etiqueta.imprime_empresa = 1)</source>
        <translation>Caja no registrada: la línea %1 no tiene código de fábrica numérico (zenta_pcp.linha_producao.codigo_fabrica), que el número de la caja lleva cuando la empresa imprime el código (parametro_numero_etiqueta.imprime_empresa = 1)</translation>
    </message>
    <message>
        <source>Caixa não registrada: não foi possível numerar a caixa (zenta_pcp.parametro_numero_etiqueta da empresa, sequência zenta_pcp.sq_numero_caixa)</source>
        <translation>Caja no registrada: no fue posible numerar la caja (zenta_pcp.parametro_numero_etiqueta de la empresa, secuencia zenta_pcp.sq_numero_caixa)</translation>
    </message>
    <message>
        <source>Lote de separação %1: o destino %2 exige coleta de amostras sem coleta aleatória; toda caixa que não for amostra é recusada (ERROR_0018) e não é registrada. Revise a configuração de coleta do destino.</source>
        <translation>Lote de separación %1: el destino %2 exige recolección de muestras sin recolección aleatoria; toda caja que no sea muestra es rechazada (ERROR_0018) y no se registra. Revise la configuración de recolección del destino.</translation>
    </message>
    <message>
        <source>Etiqueta da caixa %1 enviada, sem confirmação da impressora</source>
        <translation>Etiqueta de la caja %1 enviada, sin confirmación de la impresora</translation>
    </message>
    <message>
        <source>A resolução de impressora desta estação é %1 (não 1, 2 ou 3): as etiquetas ZPL não serão impressas.</source>
        <translation>La resolución de impresora de esta estación es %1 (no 1, 2 o 3): las etiquetas ZPL no se imprimirán.</translation>
    </message>
    <message>
        <source>Caixas com etiqueta não confirmada pela impressora nas últimas 24 horas (%1), conferir: %2</source>
        <translation>Cajas con etiqueta no confirmada por la impresora en las últimas 24 horas (%1), verificar: %2</translation>
    </message>
</context>
<context>
    <name>zenta::VisualizadorRelatorio</name>
    <message>
        <source>Página %1 de %2</source>
        <translation>Página %1 de %2</translation>
    </message>
</context>
<context>
    <name>RelatorioErros</name>
    <message>
        <source>Tabela de Erros do PLC / ERP</source>
        <translation>Tabla de Errores del PLC / ERP</translation>
    </message>
    <message>
        <source>Código DataMatrix</source>
        <translation>Código DataMatrix</translation>
    </message>
    <message>
        <source>Descrição do Erro</source>
        <translation>Descripción del Error</translation>
    </message>
</context>
<context>
    <name>LeitorZPL</name>
    <message>
        <source>Mais de %1 formatos: %2 não lidos</source>
        <translation>Más de %1 formatos: %2 no leídos</translation>
    </message>
    <message>
        <source>Campo com mais de %1 caracteres: cortado</source>
        <translation>Campo con más de %1 caracteres: cortado</translation>
    </message>
    <message>
        <source>Etiqueta sem ^XZ no fim</source>
        <translation>Etiqueta sin ^XZ al final</translation>
    </message>
    <message>
        <source>^BX: só a qualidade 200 (ECC 200) é desenhada</source>
        <translation>^BX: solo se dibuja la calidad 200 (ECC 200)</translation>
    </message>
    <message>
        <source>^BQ: dados sem o prefixo de correção ("QA,")</source>
        <translation>^BQ: datos sin el prefijo de corrección ("QA,")</translation>
    </message>
    <message>
        <source>^BE: só algarismos são codificados</source>
        <translation>^BE: solo se codifican dígitos</translation>
    </message>
    <message>
        <source>Parâmetro "%1" não é um número; usado o padrão</source>
        <translation>El parámetro "%1" no es un número; se usó el valor predeterminado</translation>
    </message>
</context>
<context>
    <name>DesenhoEtiqueta</name>
    <message>
        <source>Só os primeiros %1 de %2 formatos foram desenhados</source>
        <translation>Solo se dibujaron los primeros %1 de %2 formatos</translation>
    </message>
    <message>
        <source>Código de barras "%1" não desenhado: %2</source>
        <translation>Código de barras "%1" no dibujado: %2</translation>
    </message>
    <message>
        <source>Etiqueta maior que %1 pontos: desenhada em parte</source>
        <translation>Etiqueta mayor que %1 puntos: dibujada en parte</translation>
    </message>
    <message>
        <source>Nenhum formato ^XA ... ^XZ na etiqueta</source>
        <translation>Ningún formato ^XA ... ^XZ en la etiqueta</translation>
    </message>
</context>
<context>
    <name>RefazEtiqueta</name>
    <message>
        <source>Caixa %1 não registrada</source>
        <translation>Caja %1 no registrada</translation>
    </message>
    <message>
        <source>Caixa %1 sem layout de etiqueta</source>
        <translation>Caja %1 sin diseño de etiqueta</translation>
    </message>
    <message>
        <source>Layout de texto: só a etiqueta enviada por esta estação é mostrada</source>
        <translation>Diseño de texto: solo se muestra la etiqueta enviada por esta estación</translation>
    </message>
    <message>
        <source>Layout de etiqueta sem ZPL ou sem comando SQL para esta resolução</source>
        <translation>Diseño de etiqueta sin ZPL o sin comando SQL para esta resolución</translation>
    </message>
    <message>
        <source>O comando SQL do layout não devolveu linha para a caixa %1</source>
        <translation>El comando SQL del diseño no devolvió ninguna fila para la caja %1</translation>
    </message>
</context>
<context>
    <name>zenta::VisaoEtiqueta</name>
    <message>
        <source>Registro sem caixa: nenhuma etiqueta</source>
        <translation>Registro sin caja: ninguna etiqueta</translation>
    </message>
    <message>
        <source>Nenhuma etiqueta enviada ainda</source>
        <translation>Ninguna etiqueta enviada todavía</translation>
    </message>
    <message>
        <source>Caixa %1 - layout de texto - %2</source>
        <translation>Caja %1 - diseño de texto - %2</translation>
    </message>
    <message>
        <source>Caixa %1 - %2 dpi - %3</source>
        <translation>Caja %1 - %2 dpi - %3</translation>
    </message>
    <message>
        <source>Comandos não desenhados: %1</source>
        <translation>Comandos no dibujados: %1</translation>
    </message>
    <message>
        <source>Última</source>
        <translation>Última</translation>
    </message>
    <message>
        <source>Mostrar a última etiqueta enviada</source>
        <translation>Mostrar la última etiqueta enviada</translation>
    </message>
</context>
<context>
    <name>Impressora</name>
    <message>
        <source>Nenhuma impressora de etiquetas configurada nesta estação.</source>
        <translation>Ninguna impresora de etiquetas configurada en esta estación.</translation>
    </message>
    <message>
        <source>O arquivo de impressão &quot;%1&quot; está vazio: nada foi enviado à impressora.</source>
        <translation>El archivo de impresión &quot;%1&quot; está vacío: no se envió nada a la impresora.</translation>
    </message>
    <message>
        <source>Cabeça de impressão aberta</source>
        <translation>Cabezal de impresión abierto</translation>
    </message>
    <message>
        <source>Impressora sem papel</source>
        <translation>Impresora sin papel</translation>
    </message>
    <message>
        <source>Impressora sem fita</source>
        <translation>Impresora sin cinta</translation>
    </message>
    <message>
        <source>Impressora em pausa</source>
        <translation>Impresora en pausa</translation>
    </message>
    <message>
        <source>Memória da impressora cheia</source>
        <translation>Memoria de la impresora llena</translation>
    </message>
    <message>
        <source>A impressora interrompeu a etiqueta no meio do envio (%1).</source>
        <translation>La impresora interrumpió la etiqueta durante el envío (%1).</translation>
    </message>
    <message>
        <source>A impressora não recebeu a etiqueta em %1 s (%2).</source>
        <translation>La impresora no recibió la etiqueta en %1 s (%2).</translation>
    </message>
    <message>
        <source>A porta %1 da impressora não está configurada nesta estação. Acrescente em %2, na seção [impressoras], a linha %1=&lt;dispositivo ou socket://endereço:9100&gt;.</source>
        <translation>El puerto %1 de la impresora no está configurado en esta estación. Agregue en %2, en la sección [impressoras], la línea %1=&lt;dispositivo o socket://dirección:9100&gt;.</translation>
    </message>
    <message>
        <source>Nenhuma impressora padrão no CUPS para %1.</source>
        <translation>Ninguna impresora predeterminada en CUPS para %1.</translation>
    </message>
    <message>
        <source>A fila de impressão %1 não existe ou o CUPS não responde.</source>
        <translation>La cola de impresión %1 no existe o CUPS no responde.</translation>
    </message>
    <message>
        <source>A fila de impressão %1 está parada.</source>
        <translation>La cola de impresión %1 está detenida.</translation>
    </message>
    <message>
        <source>A fila de impressão %1 não está aceitando impressões.</source>
        <translation>La cola de impresión %1 no está aceptando impresiones.</translation>
    </message>
    <message>
        <source>O serviço de impressão (CUPS) não responde.</source>
        <translation>El servicio de impresión (CUPS) no responde.</translation>
    </message>
    <message>
        <source>A fila de impressão %1 não imprimiu a etiqueta.</source>
        <translation>La cola de impresión %1 no imprimió la etiqueta.</translation>
    </message>
</context>
<context>
    <name>EtiquetaZPL</name>
    <message>
        <source>Etiqueta não impressa: a resolução de impressora %1 desta estação não é 1, 2 ou 3 (Layout Etiqueta %2).</source>
        <translation>Etiqueta no impresa: la resolución de impresora %1 de esta estación no es 1, 2 o 3 (Layout de Etiqueta %2).</translation>
    </message>
    <message>
        <source>Etiqueta não impressa: o Layout Etiqueta (%1) resultou em etiqueta vazia.</source>
        <translation>Etiqueta no impresa: el Layout de Etiqueta (%1) resultó en una etiqueta vacía.</translation>
    </message>
    <message>
        <source>Etiqueta não impressa: o SQL do Layout Etiqueta (%1) não retornou nenhuma linha. Parâmetros:%2</source>
        <translation>Etiqueta no impresa: el SQL del Layout de Etiqueta (%1) no devolvió ninguna fila. Parámetros:%2</translation>
    </message>
</context>
<context>
    <name>Reimpressao</name>
    <message>
        <source>A etiqueta da caixa %1 já está sendo reimpressa.</source>
        <translation>La etiqueta de la caja %1 ya se está reimprimiendo.</translation>
    </message>
    <message>
        <source>O item da caixa não tem layout de reprocesso (item_tabela_pcp.id_layout_exp_reprocesso)</source>
        <translation>El ítem de la caja no tiene layout de reproceso (item_tabela_pcp.id_layout_exp_reprocesso)</translation>
    </message>
    <message>
        <source>O registro selecionado não é de uma caixa registrada.</source>
        <translation>El registro seleccionado no es de una caja registrada.</translation>
    </message>
    <message>
        <source>Reimpressão da etiqueta da caixa %1</source>
        <translation>Reimpresión de la etiqueta de la caja %1</translation>
    </message>
    <message>
        <source>Reimpressão da caixa %1 não registrada: </source>
        <translation>Reimpresión de la caja %1 no registrada: </translation>
    </message>
</context>
<context>
    <name>OrcamentoTempo</name>
    <message>
        <source>recepção</source>
        <translation>recepción</translation>
    </message>
    <message>
        <source>resolução</source>
        <translation>resolución</translation>
    </message>
    <message>
        <source>registro</source>
        <translation>registro</translation>
    </message>
    <message>
        <source>etiqueta</source>
        <translation>etiqueta</translation>
    </message>
    <message>
        <source>resposta</source>
        <translation>respuesta</translation>
    </message>
    <message>
        <source>%1 / caixa · p95 %2</source>
        <translation>%1 / caja · p95 %2</translation>
    </message>
    <message>
        <source> · takt %1 · folga %2 %</source>
        <translation> · takt %1 · holgura %2 %</translation>
    </message>
    <message>
        <source> · mais lenta: %1</source>
        <translation> · más lenta: %1</translation>
    </message>
    <message>
        <source>Tempo por caixa (últimas %1): mediana %2, p95 %3</source>
        <translation>Tiempo por caja (últimas %1): mediana %2, p95 %3</translation>
    </message>
    <message>
        <source>; takt %1</source>
        <translation>; takt %1</translation>
    </message>
</context>
<context>
    <name>Turnos</name>
    <message>
        <source>Dia inteiro</source>
        <translation>Día completo</translation>
    </message>
    <message>
        <source>Turno %1</source>
        <translation>Turno %1</translation>
    </message>
</context>
<context>
    <name>RelatorioTurno</name>
    <message>
        <source>Resumo</source>
        <translation>Resumen</translation>
    </message>
    <message>
        <source>Caixas registradas</source>
        <translation>Cajas registradas</translation>
    </message>
    <message>
        <source>Caixas recusadas</source>
        <translation>Cajas rechazadas</translation>
    </message>
    <message>
        <source>Amostras separadas</source>
        <translation>Muestras separadas</translation>
    </message>
    <message>
        <source>Etiquetas com falha</source>
        <translation>Etiquetas con fallo</translation>
    </message>
    <message>
        <source>Etiquetas não confirmadas</source>
        <translation>Etiquetas no confirmadas</translation>
    </message>
    <message>
        <source>Quedas do banco de dados</source>
        <translation>Caídas de la base de datos</translation>
    </message>
    <message>
        <source>Registradas</source>
        <translation>Registradas</translation>
    </message>
    <message>
        <source>Recusadas</source>
        <translation>Rechazadas</translation>
    </message>
    <message>
        <source>Caixas por hora</source>
        <translation>Cajas por hora</translation>
    </message>
    <message>
        <source>Recusas por código</source>
        <translation>Rechazos por código</translation>
    </message>
    <message>
        <source>Nenhuma caixa recusada.</source>
        <translation>Ninguna caja rechazada.</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>Pesos (kg)</source>
        <translation>Pesos (kg)</translation>
    </message>
    <message>
        <source>Caixas</source>
        <translation>Cajas</translation>
    </message>
    <message>
        <source>Peso total</source>
        <translation>Peso total</translation>
    </message>
    <message>
        <source>Menor / maior</source>
        <translation>Menor / mayor</translation>
    </message>
    <message>
        <source>Limites do item</source>
        <translation>Límites del ítem</translation>
    </message>
    <message>
        <source>Peso padrão: caixas</source>
        <translation>Peso estándar: cajas</translation>
    </message>
    <message>
        <source>Doação total</source>
        <translation>Regalo total</translation>
    </message>
    <message>
        <source>Doação média</source>
        <translation>Regalo medio</translation>
    </message>
    <message>
        <source>Doação</source>
        <translation>Regalo</translation>
    </message>
    <message>
        <source>Banco inacessível</source>
        <translation>Base de datos inaccesible</translation>
    </message>
    <message>
        <source>Outras falhas</source>
        <translation>Otros fallos</translation>
    </message>
    <message>
        <source>Peso das caixas registradas por produto</source>
        <translation>Peso de las cajas registradas por producto</translation>
    </message>
    <message>
        <source>Relatório do Turno</source>
        <translation>Informe del Turno</translation>
    </message>
    <message>
        <source>Linha:</source>
        <translation>Línea:</translation>
    </message>
    <message>
        <source>Data de Produção:</source>
        <translation>Fecha de Producción:</translation>
    </message>
    <message>
        <source>Turno:</source>
        <translation>Turno:</translation>
    </message>
</context>
<context>
    <name>zenta::TF_PainelTurno</name>
    <message>
        <source>Painel do Turno - %1 - %2 - %3</source>
        <translation>Panel del Turno - %1 - %2 - %3</translation>
    </message>
    <message>
        <source>Atualizar</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Imprimir</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>%1 · %2 · %3 · atualizado às %4</source>
        <translation>%1 · %2 · %3 · actualizado a las %4</translation>
    </message>
    <message>
        <source>Banco de dados inacessível - nova tentativa em instantes...</source>
        <translation>Base de datos inaccesible - nuevo intento en unos instantes...</translation>
    </message>
</context>
<context>
    <name>zenta::TF_CaixasSemEtiqueta</name>
    <message>
        <source>Caixas sem etiqueta</source>
        <translation>Cajas sin etiqueta</translation>
    </message>
    <message>
        <source>Registrada em</source>
        <translation>Registrada el</translation>
    </message>
    <message>
        <source>Caixa</source>
        <translation>Caja</translation>
    </message>
    <message>
        <source>Pré-etiqueta</source>
        <translation>Pre-etiqueta</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Etiqueta</source>
        <translation>Etiqueta</translation>
    </message>
    <message>
        <source>Reimprimir etiquetas (F6)</source>
        <translation>Reimprimir etiquetas (F6)</translation>
    </message>
    <message>
        <source>Atualizar</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Não foi possível listar as caixas sem etiqueta impressa: </source>
        <translation>No fue posible listar las cajas sin etiqueta impresa: </translation>
    </message>
    <message>
        <source>Nenhuma caixa sem etiqueta nas últimas 24 horas.</source>
        <translation>Ninguna caja sin etiqueta en las últimas 24 horas.</translation>
    </message>
    <message>
        <source>Caixas registradas nas últimas 24 horas com etiqueta não impressa ou não confirmada: %1. Selecione as caixas e reimprima as etiquetas.</source>
        <translation>Cajas registradas en las últimas 24 horas con etiqueta no impresa o no confirmada: %1. Seleccione las cajas y reimprima las etiquetas.</translation>
    </message>
    <message>
        <source>Caixa %1: etiqueta enviada, sem confirmação da impressora.</source>
        <translation>Caja %1: etiqueta enviada, sin confirmación de la impresora.</translation>
    </message>
    <message>
        <source>a impressora não imprimiu a etiqueta.</source>
        <translation>la impresora no imprimió la etiqueta.</translation>
    </message>
    <message>
        <source>Caixa %1: etiqueta não impressa - %2</source>
        <translation>Caja %1: etiqueta no impresa - %2</translation>
    </message>
    <message>
        <source>Selecione as caixas cujas etiquetas serão reimpressas.</source>
        <translation>Seleccione las cajas cuyas etiquetas serán reimpresas.</translation>
    </message>
</context>
</TS>
